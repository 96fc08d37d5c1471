#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/OverlayDialog.h"
#include "models/SupportRecords.h"
#include "wids/Adaptive.h"

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class QBoxLayout;
class QScrollArea;
class KeyedWidgets;

// The controls the support screens share. They show what they are given and report taps through the
// actions they are given.
namespace supportui {

// A wrapping plain-text label at the start side; `scale` times the base font size.
QLabel* text(const QString& text, QWidget* parent, double scale = 1.0, bool bold = false,
             std::optional<QColor> color = std::nullopt);
QColor muted();
// The date of a request card ("yMMMd") and the time of a message ("MMMd" and the hour and minute),
// in the interface language and always in the Gregorian calendar.
QString cardDate(const QDateTime& localTime);
QString messageTime(const QDateTime& localTime);
// Whether two attachments show alike (their row or picture can stay).
bool sameAttachment(const SupportAttachment& a, const SupportAttachment& b);

}  // namespace supportui

// The scrolling body of a support page: the child centred at the top within the page maxima of the
// width class, the gutter at the sides and 16 px below. Unlike a plain page body it answers its
// height for a width, so wrapped texts and pictures get all the room they need in a scroll area.
class SupportPageBody final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportPageBody)

public:
    SupportPageBody(QWidget* child, AdaptiveMaxWidths maxima, QWidget* parent = nullptr);
    // A scroll area around a new page body.
    static QScrollArea* scrolling(QWidget* child, AdaptiveMaxWidths maxima, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // The child grew or shrank (rows came or went): the scroll area learns the new height.
    bool event(QEvent* e) override;

private:
    QRect childRect(int width) const;

    QWidget* _child;
    AdaptiveMaxWidths _maxima;
};

// A flat outlined card (18 px corners) around one section; the child sits 18 px inside.
class SupportSectionCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportSectionCard)

public:
    explicit SupportSectionCard(QWidget* child, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A large bold heading above a muted explanation (at most 680 px wide).
class SupportPageIntro final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportPageIntro)

public:
    SupportPageIntro(const QString& heading, const QString& text, QWidget* parent = nullptr);
};

// A card in the primary container colour: the icon on a primary tile, the title and text, a forward
// arrow; one tap target (no action: no reaction).
class SupportActionCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportActionCard)

public:
    SupportActionCard(const QString& glyph, const QString& title, const QString& text,
                      std::function<void()> onTap, QWidget* parent = nullptr);
};

// A number, large and bold, above its caption, centred.
class SupportMetric final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportMetric)

public:
    SupportMetric(const QString& caption, int64_t value, QWidget* parent = nullptr);
    QLabel* valueLabel() const { return _value; }
    void setValue(int64_t value);

private:
    QLabel* _value;
    int64_t _shown = 0;
};

// A main and a side pane: side by side (7 : 3, 16 px apart, "support-wide-layout") when wide, else
// the main pane above the side pane ("support-phone-layout"). The screen decides from the window
// width (at least 720 px is wide).
class SupportAdaptivePair final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportAdaptivePair)

public:
    static constexpr int kWideFrom = 720;
    SupportAdaptivePair(QWidget* main, QWidget* side, bool wide, QWidget* parent = nullptr);
    void setWide(bool wide);
    bool isWide() const { return _wide; }

private:
    QWidget* _main;
    QWidget* _side;
    QBoxLayout* _lay;
    bool _wide = true;
};

// The pill of a request status with its label; neutral for "resolved" and "closed".
class SupportStatusChip final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportStatusChip)

public:
    explicit SupportStatusChip(const QString& status, QWidget* parent = nullptr);
    void setStatus(const QString& status);
    QString text() const;
    bool isNeutral() const { return _neutral; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _text;
    bool _neutral;
};

// One request of the hub: the accent bar, the subject, number, status and last activity, a chevron.
class SupportTicketCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportTicketCard)

public:
    SupportTicketCard(const SupportTicket& ticket, std::function<void()> onTap, QWidget* parent = nullptr);
};

// An image attachment's picture source: one download per attachment, kept for the life of the
// screen; a failed download or bytes that are no picture stay failed.
class SupportImageSource : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportImageSource)

public:
    enum class State { pending, ready, failed };
    explicit SupportImageSource(QObject* parent = nullptr) : QObject(parent) {}

    // Starts the download of an attachment not asked for yet.
    void request(const SupportAttachment& attachment);
    State state(int64_t id) const;
    QImage image(int64_t id) const;
    // How many downloads were started (tests).
    int started() const { return _started; }

    // Stores the finished bytes (decoded under the size limit) or a failure.
    void finish(int64_t id, std::optional<QByteArray> bytes);
    // Stores the decoded picture, or a failure.
    void finishImage(int64_t id, std::optional<QImage> image);

Q_SIGNALS:
    void changed(qint64 id);

protected:
    // Downloads the picture; the default asks the cloud client.
    virtual void fetch(const SupportAttachment& attachment);

private:
    struct Entry {
        State state = State::pending;
        QImage image;
    };
    std::map<int64_t, Entry> _entries;
    int _started = 0;
};

// A non-image attachment's or failed picture's stand-in: an image icon and the name, 280 px wide.
class SupportAttachmentFallback final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportAttachmentFallback)

public:
    explicit SupportAttachmentFallback(const SupportAttachment& attachment, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// One message of a conversation with its attachments.
class SupportMessageBubble final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportMessageBubble)

public:
    struct Args {
        QString ownLabel;
        QString otherLabel;
        std::function<void(const SupportAttachment&)> onShare;
        SupportImageSource* images = nullptr;
        std::function<void()> onDelete;  // none: no delete button
    };
    SupportMessageBubble(const SupportMessage& message, std::vector<SupportAttachment> attachments, Args args,
                         QWidget* parent = nullptr);
    ~SupportMessageBubble() override;
    bool isOwn() const { return _own; }
    // Shows a newer form of the message in the widgets it has: the texts change, attachments that
    // came or went are added or removed. False when the message changed sides (a new bubble is due).
    bool setMessage(const SupportMessage& message, std::vector<SupportAttachment> attachments);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QWidget* _attachment(const SupportAttachment& a, QWidget* parent);

    Args _args;
    bool _own;
    QWidget* _box;
    QLabel* _time;
    QLabel* _body;
    std::vector<SupportAttachment> _attachments;
    std::unique_ptr<KeyedWidgets> _attachmentWidgets;
};

// The narrow-window bar: the question and the button that marks the request solved.
class SupportSolvedTopBar final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportSolvedTopBar)

public:
    SupportSolvedTopBar(const QString& question, const QString& label, bool busy,
                        std::function<void()> onPressed, QWidget* parent = nullptr);
    QPushButton* button() const { return _button; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPushButton* _button;
};

// The consent box for sharing diagnostics; without a change action it is disabled.
class SupportDiagnosticsConsentTile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportDiagnosticsConsentTile)

public:
    SupportDiagnosticsConsentTile(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    QCheckBox* checkBox() const { return _box; }

private:
    QCheckBox* _box;
};

// A device option on one line: "name · MID" with the MID isolated left to right, or the MID alone.
class SupportDeviceOptionLabel final {
public:
    static QString text(const SupportDeviceOption& option);
};

// The 36 emoji of the picker, in their order.
const std::vector<QString>& supportEmoji();

// "Choose an emoji": a grid of emoji buttons and "Cancel"; closes with the chosen emoji.
class SupportEmojiDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportEmojiDialog)

public:
    explicit SupportEmojiDialog(QWidget* host);
    std::shared_ptr<std::optional<QString>> result() const { return _result; }
    static QCoro::Task<std::optional<QString>> pick();

private:
    std::shared_ptr<std::optional<QString>> _result = std::make_shared<std::optional<QString>>();
};

// "Emoji": opens the picker and puts the chosen emoji into the field in place of its selection (at
// the end when the field never had a selection); then runs the change action once.
class SupportEmojiPickerButton final : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportEmojiPickerButton)

public:
    SupportEmojiPickerButton(QPlainTextEdit* field, std::function<void()> onChanged, bool enabled,
                             QWidget* parent = nullptr);
    // Puts an emoji into the field as a choice in the picker does.
    void insert(const QString& emoji);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPointer<QPlainTextEdit> _field;
    std::function<void()> _onChanged;
};
