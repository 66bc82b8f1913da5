// Base of the screens: key preview, Enter as Tab, modal showing and embedding in a host panel.
#pragma once

#include <QDialog>
#include <QKeySequence>

#include <functional>
#include <map>

class QKeyEvent;

namespace ui {

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // Closes this window and ends the program. exit() returns from every running event loop at
    // once, this window's and the program's, whatever other windows would answer to a close
    // (quit() asks them and can be refused): the program never outlives the window windowless.
    void endProgram();

    // Key preview (on by default): keys pressed anywhere in the form reach formKeyDown() and
    // the bound handlers before the focused control; a handled key is swallowed.
    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }

    // Runs `handler` for `key` with exactly `modifiers` held (the keypad flag is ignored).
    void bindKey(int key, Qt::KeyboardModifiers modifiers, std::function<void()> handler);
    void bindKey(int key, std::function<void()> handler) { bindKey(key, Qt::NoModifier, std::move(handler)); }
    void unbindKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Enter moves the focus to the next control as Tab does (on by default). Per control it
    // can be switched with setEnterAsTab(control, on); memos and grids keep their own Enter
    // unless switched on, and Enter on a focused button presses it.
    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    bool enterAsTab() const { return m_enterAsTab; }
    static void setEnterAsTab(QWidget *control, bool on);

    // Shows the form modally (an outermost-modal showing for the backdrop); the dialog code.
    int showModal();

    // Puts the form into `host` (a panel of another window): no border, filling the host,
    // in front of forms embedded earlier, which stay open behind it.
    void embedIn(QWidget *host);
    bool isEmbedded() const { return m_embedded; }

    // Called by the key preview; true when the key was handled (it is then swallowed).
    bool previewKey(QKeyEvent *event);

    // Runs a handler of the screen's logic: the controls are read into the logic first
    // (readState), an error reaches the user through ui::Dialogs, never swallowed, and the screen
    // shows the logic's state again after (applyState), after an error as well.
    void executaHandler(const std::function<void()> &handler);

protected:
    // What a screen copies from its controls into its logic before each handler.
    virtual void readState() {}
    // What a screen shows of its logic's state after each handler.
    virtual void applyState() {}
    // The form's own key map; the default runs the bound handlers. Return true when handled.
    virtual bool formKeyDown(QKeyEvent *event);
    // Esc and Enter do nothing by themselves on a form (no implicit close, no default button).
    void keyPressEvent(QKeyEvent *event) override;
    // A window larger than the screen it opens on (a 1024 x 768 shop screen) is made to fit it,
    // no smaller than its layout allows, and centred there: its edges and buttons stay in sight.
    void showEvent(QShowEvent *event) override;

private:
    bool handleEnter(QKeyEvent *event);

    bool m_keyPreview = true;
    bool m_enterAsTab = true;
    bool m_embedded = false;
    std::map<std::pair<int, int>, std::function<void()>> m_keys;
};

// A button caption with its key before the bar: buttonCaption("F2", "Novo") == "F2 | Novo".
QString buttonCaption(const QString &key, const QString &text);

// The delete pattern of the screens: the question box ("Exclusão de Registro?" / "Tem certeza
// que deseja excluir esse registro?"), then a supervisor's approval through `supervisorApproves`.
// True only when both said yes; no approval callback means no approval.
bool confirmaExclusao(const std::function<bool()> &supervisorApproves,
                      const QString &pergunta = QStringLiteral("Exclusão de Registro?"),
                      const QString &texto = QStringLiteral("Tem certeza que deseja excluir esse registro?"));

// Puts a window inside the free area of its screen: one larger than that area is made to fit it
// (no smaller than its layout allows) and centred; another is moved in where it crosses an edge.
// Forms do it when shown; windows of other kinds call it from their own show.
void cabeNaTela(QWidget &janela);

} // namespace ui
