// This computer's terminal row, the company's document-parameter row and the terminal kind.
#include "core/Dados.h"

#include "core/CamposDataset.h"

#include "platform/base/Clock.h"

#include <QCoreApplication>
#include <QFileInfo>

using core::campo;
using core::editando;
using core::reabre;

namespace {

// "Ridadaroda" for .../Ridadaroda or Ridadaroda.exe.
QString nomeDoPrograma()
{
    // applicationFilePath needs a QCoreApplication instance, so before one exists the path comes
    // from the Linux link to the running executable.
    const QString executavel = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                            : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Cuts at the first dot, not the last: a file named app.v2.exe would give "app".
    return QFileInfo(executavel).fileName().section(u'.', 0, 0);
}
} // namespace

// Finds or adds this computer's row in one pass. garanteParametros runs first and commits nothing
// itself, so its row waits for the commit made here.
void TDados::CriaTerminal()
{
    try {
        garanteParametros();
        qryTerminal.close();
        qryTerminal.paramByName(QStringLiteral("NOME")).setAsString(Getcomputer());
        qryTerminal.open();
        if (qryTerminal.locate(QStringLiteral("NOME"), nometerminal)) {
            // A known terminal gets a fresh IP, and RIDADARODA only while it is null. Its other
            // columns are left alone, so chosen settings survive every start.
            qryTerminal.edit();
            campo(qryTerminal, "IP").setAsString(GetLocalIP());
            if (campo(qryTerminal, "RIDADARODA").isNull())
                campo(qryTerminal, "RIDADARODA").setAsString(nomeDoPrograma());
        } else {
            qryTerminal.append();
            preencheNovoTerminal(qryTerminal);
        }
        // One post closes both branches, the edit and the append.
        qryTerminal.post();
        Conexao.commit();
        qryTerminal.refresh();
    } catch (const base::Error &e) {
        // Start-up goes on, but the user hears of it now rather than from the terminal program
        // later ("Terminal não cadastrado!").
        if (qryTerminal.state() != db::DatasetState::Browse && qryTerminal.active())
            qryTerminal.cancel();
        // Comes after the cancel above, so the dataset is out of edit or insert before the
        // transaction is undone.
        Conexao.rollback();
        throw base::Error(QStringLiteral("Não foi possível registrar este computador (%1) como terminal:\r\n%2")
                              .arg(nometerminal, e.message()));
    }
}

// Needs qryEmpresa open with a row, because the ID looked up is that of the current company.
// Without one it returns silently and start-up continues.
void TDados::garanteParametros()
{
    if (!qryEmpresa.active() || qryEmpresa.isEmpty())
        return;
    qryConfig.close();
    qryConfig.paramByName(QStringLiteral("ID")).setAsInteger(empresaAtual());
    qryConfig.open();
    if (qryConfig.isEmpty()) {
        // No field is set between append and post, so what the new row holds is filled outside
        // this method.
        qryConfig.append();
        qryConfig.post();
    }
}

// Writes the starting values into a row the caller has already appended; the caller also posts it.
void TDados::preencheNovoTerminal(db::Dataset &d)
{
    campo(d, "NOME").setAsString(nometerminal);
    campo(d, "IP").setAsString(GetLocalIP());
    campo(d, "RIDADARODA").setAsString(nomeDoPrograma());
    campo(d, "EMPRESA").setAsInteger(empresaAtual());
    campo(d, "FLAG").setAsString(QStringLiteral("P"));
    campo(d, "IMPRIME").setAsString(QStringLiteral("S"));
    campo(d, "USAGAVETA").setAsString(QStringLiteral("N"));
    campo(d, "SERIE").setAsString(QStringLiteral("1"));
    // These five integer columns share the starting value 1.
    for (const char *um : {"NVIAS", "VERSAO", "NUMERACAO_INICIAL", "L3", "L4"})
        campo(d, um).setAsInteger(1);
    campo(d, "COLUNAS").setAsInteger(42);
    campo(d, "L1").setAsInteger(32);
    campo(d, "L2").setAsInteger(32);
    campo(d, "TIPOIMPRESSORA").setAsString(QStringLiteral("1"));
    campo(d, "MODELO").setAsString(QStringLiteral("ELGIN"));
    campo(d, "PORTA").setAsString(QStringLiteral("COM2"));
    campo(d, "VELOCIDADE").setAsInteger(115200);
    campo(d, "EH_CAIXA").setAsString(QStringLiteral("S"));
    campo(d, "DATA_VERSAO").setAsDateTime(base::Clock::now());
}

// Only moves the cursor: the query must be open already, and the result of locate is not passed
// on, so callers check the row themselves.
void TDados::AbreTerminal()
{
    qryTerminal.locate(QStringLiteral("NOME"), nometerminal);
}

// Rereads the row and derives FTIpoPDV from two flags. DELIVERY is tested first, so a row with
// both flags at 'S' gives "DELIVERY"; a missing row or other values give "PDV".
void TDados::ChecaPDV()
{
    qryTerminal.close();
    qryTerminal.paramByName(QStringLiteral("NOME")).setAsString(Getcomputer());
    qryTerminal.open();
    AbreTerminal();
    // The name is compared because AbreTerminal may not have found the row, and another terminal's
    // flags must not decide the kind.
    const bool temLinha = !qryTerminal.isEmpty() && campo(qryTerminal, "NOME").asString() == nometerminal;
    if (temLinha && campo(qryTerminal, "DELIVERY").asString() == QLatin1String("S"))
        FTIpoPDV = QStringLiteral("DELIVERY");
    else if (temLinha && campo(qryTerminal, "RESTAURANTE").asString() == QLatin1String("S"))
        FTIpoPDV = QStringLiteral("RESTAURANTE");
    else
        FTIpoPDV = QStringLiteral("PDV");
}

// Writes straight to the table, past qryTerminal, and commits at once. It sets EMPRESA_ATIVA, not
// the EMPRESA column filled at creation; with no matching row nothing changes.
void TDados::AtualizaTerminal()
{
    Conexao.execSQL(QStringLiteral("UPDATE VENDAS_TERMINAIS SET EMPRESA_ATIVA=:EMPRESA WHERE NOME=:NOME"),
                    {{QStringLiteral("EMPRESA"), idEmpresa}, {QStringLiteral("NOME"), Getcomputer()}});
    Conexao.commit();
}

// Has no WHERE: the rows of all computers go, this one's included. CriaTerminal adds a row again
// for the computer it runs on.
void TDados::LimpaTerminais()
{
    qryUpdate.close();
    qryUpdate.setSql(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
    qryUpdate.execSQL(); // final with the caller's next commit
}

// Clears every payment row carrying this NSU. As NSU itself becomes null, a second call with the
// same number finds nothing.
void TDados::LimpaTEF(const QString &NSU)
{
    Conexao.execSQL(QStringLiteral("UPDATE VENDAS_FPG SET NSU=null, INDICE=null, REDE=null, REDECNPJ=null, FEZ_TEF='N' WHERE NSU=:ID"),
                    {{QStringLiteral("ID"), NSU}});
    Conexao.commit();
}
