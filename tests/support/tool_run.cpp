/*
 * Starts a program through runChild and reduces the resulting ChildRun to a status and the two
 * captured outputs; both overloads share toolRun for that.
 */
#include "support/tool_run.h"

#include "support/child_process.h"

namespace vandor::test_support {

namespace {

ToolRun toolRun(const ChildRun &child)
{
    ToolRun run;
    // A child that did not finish reports -1, whatever its status field holds.
    run.status = child.finished ? child.status : -1;
    run.out = child.out;
    run.err = child.err;
    return run;
}

} // namespace

ToolRun runTool(const std::string &program, const std::vector<std::string> &args)
{
    return toolRun(runChild(program, args));
}

ToolRun runTool(const std::string &program, const std::vector<std::string> &args,
                const std::filesystem::path &standardInput)
{
    ChildOptions options;
    options.standardInput = standardInput;
    return toolRun(runChild(program, args, options));
}

} // namespace vandor::test_support
