// The data core's commands: which screen each menu item opens, how, and under which key.
#include "core/ui/ComandosCore.h"

#include "core/Dados.h"
#include "core/Execute.h"
#include "core/ui/AtualizaForm.h"
#include "core/ui/BackupForm.h"
#include "core/ui/ConfigForm.h"
#include "core/ui/CorrecoesForm.h"
#include "core/ui/PermissoesForm.h"
#include "core/ui/RespTecnicoForm.h"
#include "core/ui/ScriptForm.h"
#include "core/ui/TerminaisForm.h"
#include "core/ui/TrocaSenhaForm.h"
#include "core/ui/UsuariosForm.h"

using namespace core;

namespace coreui {

// Fills the command table, tying each menu name to a way of opening, a key that some entries leave
// empty, and a lambda that does the work. The lambdas run later, when a command is chosen, and
// hold dados by reference, so it must outlive the table. Modal entries hand the Telas they receive
// to their window; the Comando entries ignore it and work on dados directly.
void registraComandos(ui::TabelaComandos &tabela, TDados &dados)
{
    using ui::Abertura;
    using ui::Telas;
    tabela.registra(QStringLiteral("MnUsuarios"), Abertura::Modal, QStringLiteral("MnUsuarios"), [&dados](Telas &t) {
        // Set before the window opens, since dados is what the window is given to work from; it
        // keeps this value after the window closes.
        dados.aUsuario = QStringLiteral("Principal");
        UsuariosForm::executa(dados, t);
    });
    tabela.registra(QStringLiteral("MnPermissoes"), Abertura::Modal, {}, [&dados](Telas &t) { PermissoesForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnAlterarSenha"), Abertura::Modal, {}, [&dados](Telas &t) { TrocaSenhaForm::executa(dados, t); });
    // The four names are handled in this order, and an exception in one leaves the later ones
    // undone.
    tabela.registra(QStringLiteral("MnAjustaCampos"), Abertura::Comando, QStringLiteral("MnAjustaCampos"), [&dados](Telas &) {
        for (const char *tela : {"orcamento", "nfe", "os", "compra"})
            dados.AjustaCamposNovos(QString::fromLatin1(tela));
    });
    tabela.registra(QStringLiteral("MnTabelasCampos"), Abertura::Comando, {}, [&dados](Telas &) { AtualizaTabelasECampos(dados); });
    tabela.registra(QStringLiteral("MnBackup"), Abertura::Modal, {}, [&dados](Telas &t) { BackupForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnExecuteScript"), Abertura::Modal, QStringLiteral("MnExecuteScript"),
                    [&dados](Telas &t) { ScriptForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnAtualiza"), Abertura::Modal, QStringLiteral("MnAtualiza"),
                    [&dados](Telas &t) { AtualizaForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnConfigFiscais"), Abertura::Modal, QStringLiteral("MnConfigFiscais"),
                    [&dados](Telas &t) { ConfigForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnTerminais"), Abertura::Modal, QStringLiteral("MnTerminais"),
                    [&dados](Telas &t) { TerminaisForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnSoftHouse"), Abertura::Modal, QStringLiteral("MnSoftHouse"), [&dados](Telas &t) { RespTecnicoForm::executa(dados, t); });
    tabela.registra(QStringLiteral("MnListaCorrecoes"), Abertura::Modal, {}, [&dados](Telas &t) {
        // The terminal row records the company in use also when the notes could not be shown.
        try {
            CorrecoesForm::executa(t);
        } catch (...) {
            // Rethrowing afterwards lets the error still reach the caller of the command.
            dados.AtualizaTerminal();
            throw;
        }
        // Outside the try, so an error raised here does not enter the handler and run the update a
        // second time.
        dados.AtualizaTerminal();
    });
}

} // namespace coreui
