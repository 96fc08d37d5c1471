#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

class QVBoxLayout;
class PendingEnrollmentService;
class Registry;
struct EnrollmentSetup;

// The cards of the modules waiting to be added to the signed-in account (the enrollment queue of
// PendingEnrollmentService): one card per queued entry, in queue order, with its phase and its
// Retry / Cancel / OK buttons, and a card with a Retry button while the stored queue could not be
// read or written.
//
// The home screen places it above the module list. It should be shown only while the service is
// registered and either its queue holds at least one entry or its storage-failure flag is set:
// `wanted()` says so, `wantedChanged` reports each change, and the panel hides itself while it is
// not wanted, so the owner may simply add it to its layout. Without a registered service it shows
// only what showSetups hands it.
class PendingEnrollmentPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PendingEnrollmentPanel)

public:
    explicit PendingEnrollmentPanel(Registry& registry, QWidget* parent = nullptr);
    ~PendingEnrollmentPanel() override;

    // The queue has an entry or the storage-failure flag is set.
    bool wanted() const { return _wanted; }

    // For tests and the gallery: the storage-failure card (null while the flag is clear) and the
    // card of a queued entry by its key "pending-enrollment-<MID>" (null when not listed).
    QWidget* storageCard() const { return _storageCard; }
    QWidget* entryCard(const QString& key) const;
    QStringList entryKeys() const;

    // Shows these entries and flag; the service's next change replaces them (the gallery, which has
    // no queue, uses it).
    void showSetups(const std::vector<EnrollmentSetup>& setups, bool storageFailed);

Q_SIGNALS:
    void wantedChanged(bool wanted);

protected:
    void changeEvent(QEvent* e) override;

private:
    void rebuild();
    QWidget* entryCardFor(const EnrollmentSetup& setup);

    PendingEnrollmentService* _service = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _storageCard = nullptr;
    std::vector<EnrollmentSetup> _setups;
    bool _storageFailed = false;
    bool _wanted = false;
};
