#include "support/tool_run.h"

#include "support/child_process.h"

namespace vandor::test_support {

ToolRun runTool(const std::string &program, const std::vector<std::string> &args)
{
    const ChildRun child = runChild(program, args);
    ToolRun run;
    run.status = child.finished ? child.status : -1;
    run.out = child.out;
    run.err = child.err;
    return run;
}

} // namespace vandor::test_support
