// This computer's terminal row, the company's document-parameter row and the terminal kind.
#include "core/TerminalServico.h"

#include "core/CamposDataset.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/os/SystemInfo.h"
#include "platform/db/UnitOfWork.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace core {

namespace {

// "Ridadaroda" for .../Ridadaroda or Ridadaroda.exe.
QString nomeDoPrograma()
{
    // Without a QCoreApplication instance applicationFilePath cannot be used, so the link to the
    // running executable is read instead.
    const QString executavel = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                            : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Keeps what stands before the first dot, so a name with several dots loses all but its first
    // part.
    return QFileInfo(executavel).fileName().section(u'.', 0, 0);
}
} // namespace

// Registers this computer: the row is found by the session's terminal name and edited, or appended
// with starting values. Failures leave as a base::Error that names the terminal and carries the
// cause.
void TerminalServico::CriaTerminal()
{
    try {
        // The parameters row and the terminal row go in together, or neither.
        db::Transaction unidade(m_conexao);
        // Called inside the transaction, so a parameter row added here is not kept if the terminal
        // row then fails.
        garanteParametros();
        m_terminal.close();
        m_terminal.paramByName(QStringLiteral("NOME")).setAsString(os::computerName());
        m_terminal.open();
        if (m_terminal.locate(QStringLiteral("NOME"), m_sessao.nometerminal)) {
            // Only the IP, and a null RIDADARODA, are written on an existing row; the settings
            // made on the terminal screen stay as they are.
            m_terminal.edit();
            campo(m_terminal, "IP").setAsString(os::localIPv4().trimmed());
            if (campo(m_terminal, "RIDADARODA").isNull())
                campo(m_terminal, "RIDADARODA").setAsString(nomeDoPrograma());
        } else {
            m_terminal.append();
            preencheNovoTerminal(m_terminal);
        }
        // Serves the edited and the appended row alike, and must come before the commit.
        m_terminal.post();
        // An exception before this point leaves the block uncommitted. The guard goes out of scope
        // before the catch body runs, which is why no rollback is called there.
        unidade.commit();
        // Reads the row again after the commit, so the screens sharing this dataset work on what
        // is stored.
        m_terminal.refresh();
    } catch (const base::Error &e) {
        // Start-up goes on, but the user hears of it now rather than from the terminal program
        // later ("Terminal não cadastrado!").
        if (m_terminal.state() != db::DatasetState::Browse && m_terminal.active())
            m_terminal.cancel();
        // Thrown after the cancel, so the shared dataset is not left in edit or insert for the
        // next user of it.
        throw base::Error(QStringLiteral("Não foi possível registrar este computador (%1) como terminal:\r\n%2")
                              .arg(m_sessao.nometerminal, e.message()));
    }
}

// Adds the current company's parameter row when there is none. The company dataset must be open
// and on a row; otherwise there is no ID to search with and the method does nothing.
void TerminalServico::garanteParametros()
{
    if (!m_empresa.active() || m_empresa.isEmpty())
        return;
    m_config.close();
    m_config.paramByName(QStringLiteral("ID")).setAsInteger(empresaAtual(m_empresa));
    m_config.open();
    if (m_config.isEmpty()) {
        // The row is posted with no field set here; its contents are filled outside this method.
        m_config.append();
        m_config.post();
    }
}

// Expects a dataset already in insert and leaves the post to CriaTerminal. A column not named here
// keeps whatever the append gave it.
void TerminalServico::preencheNovoTerminal(db::Dataset &d)
{
    campo(d, "NOME").setAsString(m_sessao.nometerminal);
    campo(d, "IP").setAsString(os::localIPv4().trimmed());
    campo(d, "RIDADARODA").setAsString(nomeDoPrograma());
    campo(d, "EMPRESA").setAsInteger(empresaAtual(m_empresa));
    campo(d, "FLAG").setAsString(QStringLiteral("P"));
    campo(d, "IMPRIME").setAsString(QStringLiteral("S"));
    campo(d, "USAGAVETA").setAsString(QStringLiteral("N"));
    campo(d, "SERIE").setAsString(QStringLiteral("1"));
    // One loop for the integer columns that start at 1.
    for (const char *um : {"NVIAS", "VERSAO", "NUMERACAO_INICIAL", "L3", "L4"})
        campo(d, um).setAsInteger(1);
    campo(d, "COLUNAS").setAsInteger(42);
    campo(d, "L1").setAsInteger(32);
    campo(d, "L2").setAsInteger(32);
    campo(d, "TIPOIMPRESSORA").setAsString(QStringLiteral("1"));
    // The roll summary: without a kind the register could not be closed.
    campo(d, "TIPOFECHAMENTO").setAsString(QStringLiteral("3"));
    campo(d, "MODELO").setAsString(QStringLiteral("ELGIN"));
    campo(d, "PORTA").setAsString(QStringLiteral("COM2"));
    campo(d, "VELOCIDADE").setAsInteger(115200);
    campo(d, "EH_CAIXA").setAsString(QStringLiteral("S"));
    campo(d, "DATA_VERSAO").setAsDateTime(base::Clock::now());
}

// Positions the cursor in an already open dataset. A name not found is not reported, so ChecaPDV
// compares NOME afterwards.
void TerminalServico::AbreTerminal()
{
    m_terminal.locate(QStringLiteral("NOME"), m_sessao.nometerminal);
}

// Reopens the row and stores the kind in the session. The first flag at 'S' wins, in the order
// DELIVERY, RESTAURANTE: both at 'S' give "DELIVERY", neither gives "PDV".
void TerminalServico::ChecaPDV()
{
    m_terminal.close();
    m_terminal.paramByName(QStringLiteral("NOME")).setAsString(os::computerName());
    m_terminal.open();
    AbreTerminal();
    // Guards against an empty result and against a cursor that stayed on another row, since either
    // would lend this computer the wrong flags.
    const bool temLinha = !m_terminal.isEmpty() && campo(m_terminal, "NOME").asString() == m_sessao.nometerminal;
    if (temLinha && campo(m_terminal, "DELIVERY").asString() == QLatin1String("S"))
        m_sessao.FTIpoPDV = QStringLiteral("DELIVERY");
    else if (temLinha && campo(m_terminal, "RESTAURANTE").asString() == QLatin1String("S"))
        m_sessao.FTIpoPDV = QStringLiteral("RESTAURANTE");
    else
        m_sessao.FTIpoPDV = QStringLiteral("PDV");
}

// Updates the table directly in its own unit of work. The open terminal dataset is not touched, so
// it shows the new EMPRESA_ATIVA only after it is read again.
void TerminalServico::AtualizaTerminal()
{
    db::unitOfWork(m_conexao, [&] {
        m_conexao.execSQL(QStringLiteral("UPDATE VENDAS_TERMINAIS SET EMPRESA_ATIVA=:EMPRESA WHERE NOME=:NOME"),
                        {{QStringLiteral("EMPRESA"), m_sessao.idEmpresa}, {QStringLiteral("NOME"), os::computerName()}});
    });
}

// Empties the table for all computers and, unlike the neighbouring updates, opens no unit of work:
// the caller decides when it becomes final.
void TerminalServico::LimpaTerminais()
{
    m_conexao.execSQL(QStringLiteral("DELETE FROM VENDAS_TERMINAIS")); // final with the caller's next commit
}

// The parameter called ID holds the NSU, not a row key, so all payment rows sharing that number
// are cleared together.
void TerminalServico::LimpaTEF(const QString &NSU)
{
    db::unitOfWork(m_conexao, [&] {
        m_conexao.execSQL(QStringLiteral("UPDATE VENDAS_FPG SET NSU=null, INDICE=null, REDE=null, REDECNPJ=null, FEZ_TEF='N' WHERE NSU=:ID"),
                        {{QStringLiteral("ID"), NSU}});
    });
}

} // namespace core
