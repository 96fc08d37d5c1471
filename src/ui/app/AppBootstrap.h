#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

#include "startup/StartupSupport.h"

class HeapRoom;

// The start-up view: shows progress while the staged initialization runs, then the root view, or the
// failure screen with its support code when a stage fails.
class AppBootstrap final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppBootstrap)

public:
    using Routine = std::function<QCoro::Task<void>(SetStage)>;
    // Makes the root inside `parent` (this view): a root made elsewhere and moved in would be styled
    // a second time, with every widget in it.
    using RootBuilder = std::function<QWidget*(QWidget* parent)>;
    using ErrorReporter = std::function<void(std::exception_ptr, const QString& stack)>;

    // When the routine starts: at once (tests, the gallery), or once the progress screen has been
    // drawn, so that the window appears before the routine opens the stores (the program).
    enum class Start { AtOnce, AfterFirstPaint };

    AppBootstrap(Routine routine, RootBuilder rootBuilder, ErrorReporter reporter,
                 Start start = Start::AtOnce, QWidget* parent = nullptr);
    // The same with a root made without a parent (tests, the gallery), moved into this view.
    AppBootstrap(Routine routine, std::function<QWidget*()> rootBuilder, ErrorReporter reporter,
                 Start start = Start::AtOnce, QWidget* parent = nullptr);
    ~AppBootstrap() override;

    const QString& stage() const { return _stage; }
    bool isReady() const { return _ready; }
    bool hasFailed() const { return static_cast<bool>(_error); }
    // The diagnostic text of the failure screen (support code, line break, error details).
    QString diagnosticText() const;
    int redrawCount() const { return _redraws; }

    // Tests and the gallery: show the failure screen for a given stage and error text.
    void showFailureForPreview(const QString& stage, const QString& errorText);

Q_SIGNALS:
    void readyChanged();
    void failed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    QCoro::Task<void> initialize();
    void setStage(const QString& stage);
    void redraw();

    Routine _routine;
    RootBuilder _rootBuilder;
    ErrorReporter _reporter;
    QString _stage = QStringLiteral("startup");
    std::exception_ptr _error;
    QString _errorDetails;
    bool _ready = false;
    int _redraws = 0;
    bool _started = false;
    QWidget* _current = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    // Heap room for what start-up makes (the stores' records, the module list, the first screens),
    // held until the root has had time to draw.
    std::unique_ptr<HeapRoom> _room;
};
