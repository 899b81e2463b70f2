#include "support/child_process.h"

namespace vandor::test_support {

ChildRun runChild(const std::filesystem::path &program, const std::vector<std::string> &args,
                  const ChildOptions &options)
{
    return Child(program, args, options).wait();
}

} // namespace vandor::test_support
