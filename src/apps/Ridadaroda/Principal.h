// TfrmPrincipal's logic: creation (schema upgrade, terminal row), the sign-in sequence with its
// company and user checks, the title and the status bar, the user switch and the shutdown.
#pragma once

#include "apps/Ridadaroda/MenuPrincipal.h"
#include "apps/Ridadaroda/TimersPrincipal.h"

#include <QString>

#include <array>
#include <functional>

namespace core {
class TDados;
}

namespace backoffice {

// The windows the sequence opens, installed by the form (tests install their own).
struct JanelasPrincipal {
    // The company screen with a new row of this code. Until that screen exists nothing is
    // installed here and a database without a company ends the program.
    std::function<void(int codigo)> cadastraEmpresa;
    // The users screen in its first-user mode (TDados::aUsuario 'Novo').
    std::function<void()> primeiroUsuario;
    // The login window; it sets the session or TDados::vFechaPrograma.
    std::function<void()> login;
    // Ends the program.
    std::function<void()> encerra;
    // Hides the backdrop behind modal dialogs (shutdown).
    std::function<void()> escondeFundo;
    // Shows how the start-up schema upgrade goes (one line per change and per batch of a long
    // copy), so that a long upgrade is seen working.
    std::function<void(const QString &linha)> progressoAtualizacao;
};

class TfrmPrincipal {
public:
    static QString captionBase() { return QStringLiteral("Velantra"); }
    static QString textoTela(const QString &caption) { return QStringLiteral("Você está na tela de ") + caption; }

    explicit TfrmPrincipal(core::TDados &dados);
    TfrmPrincipal(const TfrmPrincipal &) = delete;
    TfrmPrincipal &operator=(const TfrmPrincipal &) = delete;
    core::TDados &dados() const { return m_dados; }

    JanelasPrincipal janelas;
    MenuPrincipal menu;
    TimersPrincipal timers;

    // What the window shows.
    QString Caption = captionBase();
    QString lbl_usuario;
    std::array<QString, 6> paineis; // the status bar, panel 0 to 5
    bool assinado = false;           // the sign-in sequence went through to the rights
    bool mostrada = false;           // FormShow ran (the program block runs it before the window exists)

    void FormCreate();
    void FormShow();
    void CarregaSistema();
    bool VerificaEmpresa();
    bool VerificaUsuario();
    void AtualizaTitulo();
    void ExecutaAtualizacaoBanco();
    void ConfiguraSistema();
    // The background picture: the file named in CONFIG.TELA_ABERTURA when it exists, else ""
    // (the built-in picture stays). A double click lets the user choose and store another.
    QString CarregaImagem();
    bool Image1DblClick();
    void MnTrocaClick();
    void MnAjustaMenuClick();
    // The close command: true when the user confirmed and the program is ending.
    bool cxButton_fecharClick();
    // Status panel 0 for a screen embedded in the host.
    void telaEmbutida(const QString &caption) { paineis[0] = textoTela(caption); }

private:
    void passosAssinatura();
    void atualizaPaineis();
    QString campoEmpresa(const QString &campo);
    QString campoConfig(const QString &campo);
    QString tipoAplicativo();
    core::TDados &m_dados;
};

} // namespace backoffice
