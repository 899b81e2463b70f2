/*
 * Turns a change report into signals, the general one first, then those for what changed;
 * selection and modified flag are read from the document, so the step must have run before.
 */
#include "platform/document_signals.h"

namespace vandor {

DocumentSignals::DocumentSignals(std::filesystem::path programFolder, QObject *parent)
    : QObject(parent), document_(std::move(programFolder))
{
}

void DocumentSignals::announce(const ChangeReport &report)
{
    emit changed(report);
    if (report.setChanged())
        emit setChanged(report);
    if (report.selectionChanged)
        emit selectionChanged(document_.state().selLM);
    if (report.modifiedChanged)
        emit modifiedChanged(document_.state().modified);
}

} // namespace vandor
