// The back office's main window (TfrmPrincipal): shortcut bar, top bar, the main menu built from
// the user's rights, the screen host with the background picture and the status bar.
#pragma once

#include "platform/ui/TabelaComandos.h"
#include "platform/ui/Telas.h"

#include <QMainWindow>
#include <QPointer>
#include <QPixmap>
#include <QTimer>

#include <array>
#include <functional>
#include <map>

namespace backoffice {
class TfrmPrincipal;
}
class QLabel;
class QMenu;
class QToolButton;

namespace backofficeui {

class PrincipalForm : public QMainWindow, public ui::Telas {
    Q_OBJECT
public:
    // Installs the windows of the sign-in sequence into the logic and builds the window; the
    // logic's FormCreate has run before (the program block runs it).
    explicit PrincipalForm(backoffice::TfrmPrincipal &logica, QWidget *parent = nullptr);
    ~PrincipalForm() override;

    QWidget *Panel1;          // the shortcut bar
    QWidget *pnl_topo;        // the top bar, under the shortcut bar
    QLabel *lbl_usuario;
    QWidget *pnl_formularios; // the screen host
    QLabel *Image1;           // the background picture
    std::array<QLabel *, 6> paineis{};

    // The menu entry of this component name (the top-level ones are their menus' actions).
    QAction *acao(const QString &nome) const;
    QToolButton *botao(const QString &caption) const;
    QToolButton *botaoTopo(const QString &caption) const;
    // True when the entry has a command in this release (or a sub-menu with one).
    bool disponivel(const QString &nome) const;

    // Copies the logic's state to the window: title, status panels, menus, buttons.
    void aplicaEstado();
    // Runs the command of a menu item (recording its key first); errors are shown.
    void executaComando(const QString &nome);
    const ui::TabelaComandos &comandos() const { return m_comandos; }

    // The screen opener of the back office: modal screens belong to the innermost open window;
    // embedded ones fill the screen host, one per class, and name themselves in status panel 0.
    QWidget *dono() const override;
    ui::Form *embute(const QString &classe, const std::function<ui::Form *(QWidget *host)> &cria) override;
    using ui::Telas::embute;
    // The first showing's sequence (queued by the first showEvent unless the logic's has run;
    // tests call it directly).
    void FormShow();
    // The windows of the sign-in sequence, shown over `telas` (the main window once it exists).
    static void instalaJanelas(backoffice::TfrmPrincipal &logica, ui::Telas &telas);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;

private:
    // Status panel 0 (the screen's caption) cut with an ellipsis where the bar has no room for it
    // beside the other panels, so a long caption never pushes the window past the screen's edge.
    void cabeLegenda();

private:
    void registraComandos();
    void registraComandosShell();
    void criaMenu();
    void criaSubMenu(QMenu *menu, int indice);
    QWidget *criaBarraAtalhos(QWidget *pai);
    QWidget *criaBarraTopo(QWidget *pai);
    QWidget *criaHost(QWidget *pai);
    void criaBarraStatus();
    void CarregaImagem();
    void mostraImagem();
    void ajustaBarras();
    void tique();

    backoffice::TfrmPrincipal &m_logica;
    ui::TabelaComandos m_comandos;
    std::map<QString, QPointer<ui::Form>> m_embutidas;
    std::map<QString, QAction *> m_acoes;
    std::map<QString, QToolButton *> m_botoes;
    std::map<QString, QToolButton *> m_botoesTopo;
    QPixmap m_imagem;
    QTimer m_relogio;
    bool m_mostrou = false;
};

} // namespace backofficeui
