// The main window's commands of this release and the windows of its sign-in sequence.
#include "core/ui/PrincipalForm.h"

#include "core/Dados.h"
#include "core/Execute.h"
#include "core/Principal.h"
#include "core/ui/AcessoForm.h"
#include "core/ui/AtualizaForm.h"
#include "core/ui/BackupForm.h"
#include "core/ui/CorrecoesForm.h"
#include "core/ui/EsmaecerFundo.h"
#include "core/ui/PermissoesForm.h"
#include "core/ui/ScriptForm.h"
#include "core/ui/TrocaSenhaForm.h"
#include "core/ui/UsuariosForm.h"

#include "platform/ui/Dialogs.h"

#include <QCoreApplication>

// Connects the main window's logic to the screens it can open and maps command names to actions.
// The first method fills callbacks, so the logic can ask for windows without knowing their
// classes. The second fills a table keyed by command name, and the last one looks a name up there,
// runs its action and shows a base::Error as a message. Both set-up methods must run before the
// logic or a command needs their entries.
void PrincipalForm::instalaJanelas()
{
    JanelasPrincipal &j = m_logica.janelas;
    // The company screen arrives with the company registration; until then `cadastraEmpresa`
    // stays empty and a database without a company ends the program with its message.
    j.primeiroUsuario = [this] { UsuariosForm::executa(this); };
    j.login = [this] { AcessoForm::executa(this); };
    j.encerra = [] { QCoreApplication::exit(0); };
    j.escondeFundo = [] { Tform_esmaecer_fundo::esconde(); };
    // The updater object comes from the caller and is only borrowed while the window is shown; the
    // MnAtualiza command goes through AtualizaForm::executa instead.
    m_logica.timers.mostraAtualizador = [this](TFrmAtualiza &atualizador) {
        AtualizaForm form(atualizador, this);
        form.showModal();
    };
}

void PrincipalForm::registraComandos()
{
    // The key must match the name given to executaComando letter by letter. aMenu and aUsuario are
    // set before the window opens, so code run from it finds the new values.
    m_comandos[QStringLiteral("MnUsuarios")] = [this] {
        Dados->aMenu = QStringLiteral("MnUsuarios");
        Dados->aUsuario = QStringLiteral("Principal");
        UsuariosForm::executa(this);
    };
    m_comandos[QStringLiteral("MnPermissoes")] = [this] { PermissoesForm::executa(this); };
    m_comandos[QStringLiteral("MnAlterarSenha")] = [this] { TrocaSenhaForm::executa(this); };
    m_comandos[QStringLiteral("MnTroca")] = [this] {
        m_logica.MnTrocaClick();
        // The window's state is applied again only if someone is signed in after the switch.
        if (m_logica.assinado)
            aplicaEstado();
    };
    m_comandos[QStringLiteral("MnWhatsApp")] = [this] { m_logica.timers.MnWhatsAppClick(); };
    m_comandos[QStringLiteral("MnAjustaMenu")] = [this] { m_logica.MnAjustaMenuClick(); };
    m_comandos[QStringLiteral("MnAjustaCampos")] = [] {
        Dados->aMenu = QStringLiteral("MnAjustaCampos");
        for (const char *tela : {"orcamento", "nfe", "os", "compra"})
            Dados->AjustaCamposNovos(QString::fromLatin1(tela));
    };
    // Dados is dereferenced when the command runs, not when it is registered.
    m_comandos[QStringLiteral("MnTabelasCampos")] = [] { AtualizaTabelasECampos(*Dados); };
    m_comandos[QStringLiteral("MnBackup")] = [this] { BackupForm::executa(this); };
    m_comandos[QStringLiteral("MnExecuteScript")] = [this] {
        Dados->aMenu = QStringLiteral("MnExecuteScript");
        ScriptForm::executa(this);
    };
    m_comandos[QStringLiteral("MnAtualiza")] = [this] {
        Dados->aMenu = QStringLiteral("MnAtualiza");
        AtualizaForm::executa(this);
    };
    m_comandos[QStringLiteral("MnTeinamentos")] = [this] { m_logica.timers.MnTeinamentosClick(); };
    // AtualizaTerminal runs whether the window closes normally or throws. The rethrow lets
    // executaComando still report the error.
    m_comandos[QStringLiteral("MnListaCorrecoes")] = [this] {
        try {
            CorrecoesForm::executa(this);
        } catch (...) {
            Dados->AtualizaTerminal();
            throw;
        }
        Dados->AtualizaTerminal();
    };
}

void PrincipalForm::executaComando(const QString &nome)
{
    try {
        // Handled outside the table because its result matters: the image is loaded again only
        // when the logic returns true.
        if (nome == QLatin1String("Image1DblClick")) {
            if (m_logica.Image1DblClick())
                CarregaImagem();
            return;
        }
        const auto comando = m_comandos.find(nome);
        // A name with no entry is ignored without a message.
        if (comando != m_comandos.end())
            comando->second();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}
