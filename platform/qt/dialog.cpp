// Modal dialogs built from the resource script's templates.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/core/dialog_manager.h"
#include "platform/qt/qt_bridge.h"
#include "platform/qt/window_objects.h"

namespace {

// Where a control widget keeps its dialog item id.
constexpr const char* kItemIdProperty = "colorop.dialogItemId";

// Passes Escape and the close box on to the dialog's window as messages instead of closing by
// itself, so the dialog procedure decides what a cancel does.
class TemplateDialog : public QDialog {
  public:
    TemplateDialog(DialogWindow& window, QWidget* owner) : QDialog(owner), window_(window) {}
    void reject() override;  // Escape

  protected:
    void closeEvent(QCloseEvent* event) override;  // the close box

  private:
    DialogWindow& window_;
};

// Escape and the close box arrive as IDCANCEL; only EndDialog closes.
void TemplateDialog::reject() { window_.Receive(WM_COMMAND, IDCANCEL, 0); }

void TemplateDialog::closeEvent(QCloseEvent* event) {
    // Without this Qt would hide the dialog once the handler returns, whatever the dialog
    // procedure decided.
    event->ignore();
    window_.Receive(WM_COMMAND, IDCANCEL, 0);
}

// The template's font: its face is the platform's dialog font, Qt's default.
QFont TemplateFont(int pointSize) {
    QFont font = QApplication::font();
    // A size of 0 or less keeps the default font's own size.
    if (pointSize > 0) font.setPointSize(pointSize);
    return font;
}

QRect RectOf(const PixelRect& r) { return QRect(r.X, r.Y, r.Width, r.Height); }

// Makes the bare widget as a child of the dialog, which then owns it; AddControl places it and
// gives it its id.
QWidget* MakeControl(const DialogControl& c, QWidget* dialog) {
    const QString text = QString::fromLatin1(c.Text);
    const bool tabStop = c.Style & rc::kTabStop;
    switch (c.Kind) {
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(dialog);
            edit->setFrame(c.Style & rc::kBorder);
            // Without the tab stop style the field still takes focus from a click, but Tab skips
            // it.
            edit->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            return edit;
        }
        case ControlKind::DefPushButton:
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, dialog);
            button->setDefault(c.Kind == ControlKind::DefPushButton);
            button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            return button;
        }
        case ControlKind::GroupBox: {
            // Only a frame with a title: it holds no controls and takes no clicks.
            auto* box = new QGroupBox(text, dialog);
            box->setFocusPolicy(Qt::NoFocus);
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            return box;
        }
        case ControlKind::LeftText: {
            auto* label = new QLabel(text, dialog);
            // Left to itself a label guesses the format, and text that looks like HTML would be
            // shown as markup.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            return label;
        }
    }
    return nullptr;
}

// A dialog's widgets: the dialog and its controls in template order.
class QtDialogView : public DialogView {
  public:
    QtDialogView(DialogWindow& window, QWidget* owner)
        : window_(window), dialog_(std::make_unique<TemplateDialog>(window, owner)) {}

    // Must be called in template order: the widget's place in controls_ is the index the other
    // methods take.
    void AddControl(const DialogControl& c, int, PixelRect r, HWND control) override {
        QWidget* widget = MakeControl(c, dialog_.get());
        widget->setGeometry(RectOf(r));
        widget->setProperty(kItemIdProperty, c.Id);
        controls_.push_back(widget);
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // The click looks the window up by handle, so one that arrives after the window is
            // gone finds nothing and is dropped.
            const HWND dialogHandle = window_.Handle();
            const WPARAM id = WPARAM(c.Id);  // notification code 0: clicked
            QObject::connect(button, &QPushButton::clicked, [dialogHandle, control, id] {
                if (WindowHandle* w = WindowHandle::Live(dialogHandle))
                    w->Receive(WM_COMMAND, id, LPARAM(control));
            });
        }
        // A group box made after the controls it frames would otherwise lie on top of them.
        if (c.Kind == ControlKind::GroupBox) widget->lower();
        if (!(c.Style & rc::kTabStop)) return;
        // Links each tab stop to the one before: stops A, B and C give the pairs A-B and B-C.
        // Controls without the style have returned above and leave the chain whole.
        if (previousTabStop_) QWidget::setTabOrder(previousTabStop_, widget);
        previousTabStop_ = widget;
    }

    void RunModal(const DialogWindow& window, int focusIndex, WindowHandle* owner) override {
        // A negative index leaves the first focus to Qt.
        if (focusIndex >= 0) {
            QWidget* focused = controls_[size_t(focusIndex)];
            focused->setFocus(Qt::TabFocusReason);
            // As the dialog manager does for an edit field it focuses.
            if (auto* edit = qobject_cast<QLineEdit*>(focused)) edit->selectAll();
        }
        ModalScope disabled(owner);
        // If the dialog was ended before this point, End had no loop to stop, and exec() would
        // show a dialog that is already over.
        if (!window.Ended()) dialog_->exec();
    }

    // Makes exec() return. It does not pass through reject(), so no IDCANCEL is sent.
    void End() override { dialog_->done(0); }

    void SetText(int index, const char* text) override {
        QWidget* item = controls_[size_t(index)];
        const QString string = QString::fromLatin1(text);
        if (auto* edit = qobject_cast<QLineEdit*>(item))
            edit->setText(string);
        else if (auto* button = qobject_cast<QAbstractButton*>(item))
            button->setText(string);
        else if (auto* label = qobject_cast<QLabel*>(item))
            label->setText(string);
        else if (auto* box = qobject_cast<QGroupBox*>(item))
            box->setTitle(string);
    }

    // Here size counts the terminator and must be at least 1. Longer text is cut: "Hello" with
    // size 4 stores "Hel" and returns 3.
    size_t Text(int index, char* buffer, size_t size) override {
        QWidget* item = controls_[size_t(index)];
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(item))
            text = edit->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(item))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(item))
            text = label->text();
        else if (auto* box = qobject_cast<QGroupBox*>(item))
            text = box->title();
        const QByteArray bytes = text.toLatin1();
        const size_t count = std::min(size_t(bytes.size()), size - 1);
        std::memcpy(buffer, bytes.constData(), count);
        buffer[count] = '\0';
        return count;
    }

    TemplateDialog* Dialog() const { return dialog_.get(); }
    QWidget* Control(int index) const { return controls_[size_t(index)]; }

  private:
    DialogWindow& window_;
    std::unique_ptr<TemplateDialog> dialog_;
    std::vector<QWidget*> controls_;  // children of the dialog
    // The last control added with the tab stop style; null until there is one.
    QWidget* previousTabStop_ = nullptr;
};

}  // namespace

// Measures with the same font MakeDialogView sets on the dialog, so sizes in dialog units fit the
// text drawn.
DialogBaseUnits DialogFontUnits(int pointSize) {
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(TemplateFont(pointSize));
    return BaseUnitsOf(metrics.horizontalAdvance(kLetters), metrics.height());
}

std::unique_ptr<DialogView> MakeDialogView(DialogWindow& window, const DialogResource& resource,
                                           WindowHandle* owner, PixelRect client) {
    // Null when there is no owner or it is not a Window; the dialog then gets its size only, and
    // Qt picks the position.
    auto* ownerWindow = dynamic_cast<Window*>(owner);
    auto view = std::make_unique<QtDialogView>(window, WidgetOfHandle(owner));
    TemplateDialog* dialog = view->Dialog();
    // CustomizeWindowHint drops Qt's default title bar buttons, so only the hints listed here
    // apply.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(QString::fromLatin1(resource.Caption));
    dialog->setFont(TemplateFont(resource.FontPointSize));
    // The frame goes around the client area, as the real dialog manager
    // does: setGeometry, unlike move, leaves the frame out.
    const QRect area = RectOf(client);
    dialog->setFixedSize(area.size());
    // The area is relative to the owner's client area: (10, 20) in a client whose corner is at
    // (300, 200) on screen becomes (310, 220).
    if (ownerWindow)
        dialog->setGeometry(QRect(ownerWindow->Client()->mapToGlobal(area.topLeft()), area.size()));
    return view;
}

// Null for a handle that is neither a dialog nor a control. The casts rely on the view being the
// QtDialogView that MakeDialogView made.
QWidget* DialogWidgetOf(WindowHandle* handle) {
    if (auto* dialog = dynamic_cast<DialogWindow*>(handle))
        return static_cast<QtDialogView&>(dialog->View()).Dialog();
    if (auto* control = dynamic_cast<ControlWindow*>(handle))
        return static_cast<QtDialogView&>(control->Parent().View()).Control(control->Index());
    return nullptr;
}

// Gives 0 for a null widget or one without an id, so 0 alone does not prove that an item has id 0.
int DialogItemId(const QWidget* widget) {
    const QVariant id = widget ? widget->property(kItemIdProperty) : QVariant();
    return id.isValid() ? id.toInt() : 0;
}

QWidget* DialogItem(QWidget* dialog, int id) {
    // The search also reaches widgets nested inside controls, which carry no id; the isValid()
    // test keeps them from matching id 0. With duplicate ids the first one found wins.
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (child->property(kItemIdProperty).isValid() && DialogItemId(child) == id) return child;
    return nullptr;
}
