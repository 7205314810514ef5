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

#include "platform/core/dialog_layout.h"
#include "platform/core/embedded_resources.h"
#include "platform/qt/qt_bridge.h"
#include "platform/qt/window_objects.h"

namespace {

// Where a control widget keeps its dialog item id.
constexpr const char* kItemIdProperty = "colorop.dialogItemId";

class DialogWindow;

class TemplateDialog : public QDialog {
  public:
    TemplateDialog(DialogWindow* window, QWidget* owner) : QDialog(owner), window_(window) {}
    void reject() override;  // Escape

  protected:
    void closeEvent(QCloseEvent* event) override;  // the close box

  private:
    DialogWindow* window_;
};

// A control's handle: the window handle of a dialog item.
class ControlWindow : public WindowBase {
  public:
    ControlWindow(int id, QWidget* widget) : id_(id), widget_(widget) {}
    LRESULT Receive(UINT, WPARAM, LPARAM) override { return 0; }
    QWidget* Widget() const override { return widget_; }
    int Id() const { return id_; }

  private:
    int id_;
    QWidget* widget_;
};

class DialogWindow : public WindowBase {
  public:
    DialogWindow(DLGPROC procedure, WindowBase* owner)
        : procedure_(procedure), dialog_(new TemplateDialog(this, owner ? owner->Widget() : nullptr)) {}
    ~DialogWindow() override {
        controls_.clear();  // their handles go before their widgets
        dialog_.reset();
    }

    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam) override {
        return procedure_ ? procedure_(Handle(), message, wParam, lParam) : 0;
    }
    QWidget* Widget() const override { return dialog_.get(); }
    TemplateDialog* Dialog() const { return dialog_.get(); }

    ControlWindow* AddControl(int id, QWidget* widget) {
        widget->setProperty(kItemIdProperty, id);
        controls_.push_back(std::make_unique<ControlWindow>(id, widget));
        return controls_.back().get();
    }
    ControlWindow* Control(int id) const {
        for (const auto& control : controls_)
            if (control->Id() == id) return control.get();
        return nullptr;
    }

    void End(INT_PTR result) {
        ended_ = true;
        result_ = result;
        dialog_->done(0);
    }
    bool Ended() const { return ended_; }
    INT_PTR Result() const { return result_; }

  private:
    DLGPROC procedure_;
    std::unique_ptr<TemplateDialog> dialog_;
    std::vector<std::unique_ptr<ControlWindow>> controls_;
    bool ended_ = false;
    INT_PTR result_ = 0;
};

// Escape and the close box arrive as IDCANCEL; only EndDialog closes.
void TemplateDialog::reject() { window_->Receive(WM_COMMAND, IDCANCEL, 0); }

void TemplateDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    window_->Receive(WM_COMMAND, IDCANCEL, 0);
}

// The dialog units of a font (platform/core/dialog_layout.h).
DialogBaseUnits FontBaseUnits(const QFont& font) {
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    return BaseUnitsOf(metrics.horizontalAdvance(kLetters), metrics.height());
}

QRect RectOf(const PixelRect& r) { return QRect(r.X, r.Y, r.Width, r.Height); }

QWidget* MakeControl(const DialogControl& c, const DialogWindow& window) {
    const QString text = QString::fromLatin1(c.Text);
    const bool tabStop = c.Style & rc::kTabStop;
    switch (c.Kind) {
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(window.Dialog());
            edit->setFrame(c.Style & rc::kBorder);
            edit->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            return edit;
        }
        case ControlKind::DefPushButton:
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, window.Dialog());
            button->setDefault(c.Kind == ControlKind::DefPushButton);
            button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            return button;
        }
        case ControlKind::GroupBox: {
            // Only a frame with a title: it holds no controls and takes no clicks.
            auto* box = new QGroupBox(text, window.Dialog());
            box->setFocusPolicy(Qt::NoFocus);
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            return box;
        }
        case ControlKind::LeftText: {
            auto* label = new QLabel(text, window.Dialog());
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            return label;
        }
    }
    return nullptr;
}

// Builds the dialog's widgets; the first tab stop, if any.
ControlWindow* Build(const DialogResource& resource, DialogWindow& window, WindowBase* owner) {
    TemplateDialog* dialog = window.Dialog();
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(QString::fromLatin1(resource.Caption));
    // The template's font face is the platform's dialog font: Qt's default.
    QFont font = QApplication::font();
    if (resource.FontPointSize > 0) font.setPointSize(resource.FontPointSize);
    dialog->setFont(font);
    const DialogBaseUnits base = FontBaseUnits(font);

    // The template gives the client area, placed from the owner's client
    // area (no DS_ABSALIGN); the frame goes around it, as the real dialog
    // manager does: setGeometry, unlike move, leaves the frame out.
    const QRect client = RectOf(ToPixels(base, resource.X, resource.Y, resource.Width, resource.Height));
    dialog->setFixedSize(client.size());
    if (auto* ownerWindow = dynamic_cast<Window*>(owner))
        dialog->setGeometry(QRect(ownerWindow->Client()->mapToGlobal(client.topLeft()), client.size()));

    ControlWindow* firstTabStop = nullptr;
    QWidget* previousTabStop = nullptr;
    for (const DialogControl& c : resource.Controls) {
        QWidget* widget = MakeControl(c, window);
        widget->setGeometry(RectOf(ToPixels(base, c.X, c.Y, c.Width, c.Height)));
        ControlWindow* control = window.AddControl(c.Id, widget);
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const HWND dialogHandle = window.Handle(), buttonHandle = control->Handle();
            const WPARAM id = WPARAM(c.Id);  // notification code 0: clicked
            QObject::connect(button, &QPushButton::clicked, [dialogHandle, buttonHandle, id] {
                if (WindowBase* w = WindowBase::Live(dialogHandle))
                    w->Receive(WM_COMMAND, id, LPARAM(buttonHandle));
            });
        }
        if (c.Kind == ControlKind::GroupBox) widget->lower();
        if (!(c.Style & rc::kTabStop)) continue;
        if (previousTabStop) QWidget::setTabOrder(previousTabStop, widget);
        previousTabStop = widget;
        if (!firstTabStop) firstTabStop = control;
    }
    return firstTabStop;
}

DialogWindow* LiveDialog(HWND dialog) { return dynamic_cast<DialogWindow*>(WindowBase::Live(dialog)); }

QWidget* Item(HWND dialog, int id) {
    DialogWindow* d = LiveDialog(dialog);
    ControlWindow* control = d ? d->Control(id) : nullptr;
    return control ? control->Widget() : nullptr;
}

}  // namespace

int DialogItemId(const QWidget* widget) {
    const QVariant id = widget ? widget->property(kItemIdProperty) : QVariant();
    return id.isValid() ? id.toInt() : 0;
}

QWidget* DialogItem(QWidget* dialog, int id) {
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (child->property(kItemIdProperty).isValid() && DialogItemId(child) == id) return child;
    return nullptr;
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam) {
    if (IsNumberName(templateName)) return -1;
    const DialogResource* resource = ApplicationResources().FindDialog(templateName);
    if (!resource) return -1;

    WindowBase* ownerWindow = WindowBase::Live(owner);
    DialogWindow window(dialogProc, ownerWindow);
    ControlWindow* firstTabStop = Build(*resource, window, ownerWindow);
    const LRESULT focusDefault =
        window.Receive(WM_INITDIALOG, WPARAM(firstTabStop ? firstTabStop->Handle() : nullptr), initParam);
    if (focusDefault && firstTabStop) {
        firstTabStop->Widget()->setFocus(Qt::TabFocusReason);
        // As the dialog manager does for an edit field it focuses.
        if (auto* edit = qobject_cast<QLineEdit*>(firstTabStop->Widget())) edit->selectAll();
    }
    ModalScope disabled(ownerWindow);
    if (!window.Ended()) window.Dialog()->exec();
    return window.Result();
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    DialogWindow* d = LiveDialog(dialog);
    if (!d) return FALSE;
    d->End(result);
    return TRUE;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int itemId, LPCSTR text) {
    QWidget* item = Item(dialog, itemId);
    if (!item) return FALSE;
    const QString string = QString::fromLatin1(text ? text : "");
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        edit->setText(string);
    else if (auto* button = qobject_cast<QAbstractButton*>(item))
        button->setText(string);
    else if (auto* label = qobject_cast<QLabel*>(item))
        label->setText(string);
    else if (auto* box = qobject_cast<QGroupBox*>(item))
        box->setTitle(string);
    return TRUE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int itemId, LPSTR buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0) return 0;
    buffer[0] = '\0';
    QWidget* item = Item(dialog, itemId);
    if (!item) return 0;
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
    const size_t count = std::min(size_t(bytes.size()), size_t(bufferSize) - 1);
    std::memcpy(buffer, bytes.constData(), count);
    buffer[count] = '\0';
    return UINT(count);
}
