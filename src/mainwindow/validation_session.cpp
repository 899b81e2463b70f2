#include "mainwindow/validation_session.h"

#include <utility>
#include <vector>

namespace vandor {

namespace {

// More changed records than this (a bulk step, a paste over many) are checked again whole: the
// full check is then cheaper than re-checking one record at a time.
constexpr std::size_t kIncrementalLimit = 256;

bool sameFrame(const MapCalibration &a, const MapCalibration &b)
{
    return a.topLat == b.topLat && a.leftLon == b.leftLon && a.latSpan == b.latSpan &&
           a.lonSpan == b.lonSpan && a.baseLat == b.baseLat;
}

bool sameSettings(const ValidationSettings &a, const ValidationSettings &b)
{
    return a.kind == b.kind && sameFrame(a.calibration, b.calibration) && a.loFolder == b.loFolder &&
           a.loFolderName == b.loFolderName && a.countAsRead == b.countAsRead;
}

RecordBytes bytesOf(const lmRec &rec)
{
    RecordBytes bytes{};
    rec.encode(bytes.data());
    return bytes;
}

} // namespace

ValidationSession::ValidationSession(DocumentSignals &document, std::function<ValidationSettings()> choice,
                                     QObject *parent)
    : QObject(parent), state_(document.state()), choice_(std::move(choice))
{
    connect(&document, &DocumentSignals::changed, this, [this](const ChangeReport &report) { follow(report); });
}

void ValidationSession::follow(const ChangeReport &report)
{
    if (checkWhole_)
        return;
    if (report.setReplaced) {
        checkWhole_ = true;
        changedSince_.clear();
        return;
    }
    for (const RecordChange &change : report.records)
        changedSince_.try_emplace(change.record, change.before);
    // Records the step added, whether or not it stored them through the journal.
    for (std::size_t n = report.recordsBefore; n < report.recordsAfter; ++n)
        changedSince_.try_emplace(static_cast<int>(n), std::nullopt);
    if (changedSince_.size() > kIncrementalLimit) {
        checkWhole_ = true;
        changedSince_.clear();
    }
}

ValidationSettings ValidationSession::settings(bool freshLoFiles)
{
    ValidationSettings settings = choice_();
    // The folder is listed once and its index kept for the re-checks while the Problems window is
    // open; "Validate" and the question before a save list it again.
    if (settings.loFolder && (freshLoFiles || !loFiles_ || loFilesFolder_ != *settings.loFolder)) {
        loFiles_ = std::make_shared<const LoFileIndex>(LoFileIndex::ofFolder(*settings.loFolder));
        loFilesFolder_ = *settings.loFolder;
    }
    settings.loFiles = loFiles_;
    return settings;
}

void ValidationSession::checkAll(bool freshLoFiles)
{
    validator_ = std::make_unique<Validator>(settings(freshLoFiles));
    validator_->checkAll(state_.lmSet);
    checkedRecords_ = state_.lmSet.recs.size();
    changedSince_.clear();
    checkWhole_ = false;
}

bool ValidationSession::update()
{
    const std::vector<lmRec> &recs = state_.lmSet.recs;
    if (!validator_ || checkWhole_ || !sameSettings(validator_->settings(), settings(false)) ||
        recs.size() < checkedRecords_) {
        checkAll(false);
        return true;
    }
    // A record counts as changed when its bytes differ from those of the last check: one changed
    // and changed back since then is not checked again.
    std::vector<int> changed;
    for (const auto &[n, before] : changedSince_) {
        const std::size_t at = static_cast<std::size_t>(n);
        if (n < 1 || at >= checkedRecords_ || at >= recs.size())
            continue;
        if (!before || bytesOf(recs[at]) != *before)
            changed.push_back(n);
    }
    for (std::size_t n = std::max<std::size_t>(checkedRecords_, 1); n < recs.size(); ++n)
        changed.push_back(static_cast<int>(n));
    if (changed.size() > kIncrementalLimit) {
        checkAll(false);
        return true;
    }
    for (int n : changed)
        validator_->recheckRecord(state_.lmSet, n);
    checkedRecords_ = recs.size();
    changedSince_.clear();
    return !changed.empty();
}

std::size_t ValidationSession::errorsOfFreshCheck()
{
    Validator validator(settings(true));
    validator.checkAll(state_.lmSet);
    return validator.count(FindingLevel::Error);
}

} // namespace vandor
