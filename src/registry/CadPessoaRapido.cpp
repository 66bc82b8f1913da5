// The quick customer dialog: defaults of a new row, the required fields in order, the save.
#include "registry/CadPessoaRapido.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/NextKey.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace registry {

namespace {
// The next free PESSOA.CODIGO at the moment of the call. Nothing here reserves it, so the number
// shown on a new row may be taken before the save.
int proximoCodigo(db::Connection &c)
{
    return db::nextKey(c, {QStringLiteral("PESSOA"), QStringLiteral("CODIGO"), {}, {}, {}});
}
} // namespace

TfrmCadPessoaRapido::TfrmCadPessoaRapido(core::TDados &dados) : qryPessoas(dados.Conexao), m_dados(dados)
{
    qryPessoas.setSql(QStringLiteral("select * from PESSOA where CODIGO=:codigo order by CODIGO"));
    qryPessoas.setUpdateTable(QStringLiteral("PESSOA"));
    qryPessoas.onNewRecord = [this](db::Dataset &d) { novaLinha(d); };
    // Takes the code again just before an insert is posted, because the one set by novaLinha may
    // be stale by then. An edited row keeps its code, since changing it would point the update at
    // another person.
    qryPessoas.beforePost = [this](db::Dataset &d) {
        if (d.state() == db::DatasetState::Insert)
            d.fieldByName(QStringLiteral("CODIGO")).setAsInteger(proximoCodigo(m_dados.Conexao));
    };
    qryPessoas.afterPost = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };
}

// Runs for each appended row, from abre as well as Insere. The shared person defaults go in first
// so that the assignments below override them.
void TfrmCadPessoaRapido::novaLinha(db::Dataset &d)
{
    padroesNovaPessoa(d, m_dados);
    d.fieldByName(QStringLiteral("CNPJ")).setAsString(QStringLiteral("000.000.000-00"));
    d.fieldByName(QStringLiteral("IE")).setAsString(QString());
    d.fieldByName(QStringLiteral("CODIGO")).setAsInteger(proximoCodigo(m_dados.Conexao));
    d.fieldByName(QStringLiteral("DT_CADASTRO")).setAsDate(base::Clock::today());
}

bool TfrmCadPessoaRapido::editando() const
{
    return qryPessoas.state() == db::DatasetState::Edit || qryPessoas.state() == db::DatasetState::Insert;
}

// An unknown code behaves like 0: the query comes back empty and a new row is started, with a code
// from novaLinha and not the one passed in.
void TfrmCadPessoaRapido::abre(int codigo)
{
    // The parameter is read when the query opens, so the query is closed first and reopened with
    // the new code.
    qryPessoas.close();
    qryPessoas.paramByName(QStringLiteral("codigo")).setAsInteger(codigo);
    qryPessoas.open();
    // What the person needs to be posted, as the dataset of this dialog demands it.
    for (const char *n : {"TIPO", "CNPJ", "IE", "FANTASIA", "ENDERECO", "NUMERO", "CODMUN", "MUNICIPIO", "BAIRRO", "UF", "CEP",
                          "CLI", "FUN", "FORN", "ADM", "FAB", "TRAN", "ATIVO", "DT_CADASTRO"})
        qryPessoas.fieldByName(QString::fromLatin1(n)).setRequired(true);
    if (qryPessoas.isEmpty())
        qryPessoas.append();
    else
        qryPessoas.edit();
}

void TfrmCadPessoaRapido::Insere()
{
    qryPessoas.append();
    // Set after the append, so these two flags win over whatever the new-row defaults put there.
    for (const char *n : {"TECNICO", "ATENDENTE"})
        qryPessoas.fieldByName(QString::fromLatin1(n)).setAsString(QStringLiteral("N"));
}

void TfrmCadPessoaRapido::altera()
{
    qryPessoas.edit();
}

void TfrmCadPessoaRapido::FormShow()
{
    m_dados.qryCidade.close();
    m_dados.qryCidade.open();
}

void TfrmCadPessoaRapido::DBEdit22Exit()
{
    if (editando())
        apelidoDoNome(qryPessoas);
}

void TfrmCadPessoaRapido::DBLookupComboboxEh1Exit()
{
    if (editando())
        nomeDaCidade(qryPessoas, m_dados);
}

// Runs the checks in order and stops at the first refusal, leaving the row in edit and foco on the
// control to correct.
bool TfrmCadPessoaRapido::cxGravarClick()
{
    if (!editando())
        return true;
    // Set before the repeated-name check so that a refusal there already leaves the focus on the
    // name.
    foco = QStringLiteral("Nome");
    if (!confirmaNomeRepetido(qryPessoas, m_dados))
        return false;
    // The order of the entries is the order in which the user is asked. Values are trimmed before
    // the test, so a field holding blanks counts as empty.
    static const struct {
        const char *campo, *mensagem, *controle;
    } kObrigatorios[] = {{"RAZAO", "Digite o NOME!", "Nome"},         {"ENDERECO", "Digite o ENDEREÇO!", "Endereço"},
                         {"NUMERO", "Digite o NÚMERO!", "Número"},    {"BAIRRO", "Digite o BAIRRO!", "Bairro"},
                         {"MUNICIPIO", "Digite o MUNICIPIO!", "Cidade"}, {"CEP", "Digite o CEP!", "F2 | CEP"},
                         {"UF", "Digite o UF!", "UF"}};
    for (const auto &c : kObrigatorios) {
        if (qryPessoas.fieldByName(QString::fromLatin1(c.campo)).asString().trimmed().isEmpty()) {
            ui::dialogs().information(QString::fromUtf8(c.mensagem));
            foco = QString::fromUtf8(c.controle);
            return false;
        }
    }
    // The nickname is optional on the dialog but the person needs one: it takes the name.
    DBEdit22Exit();
    try {
        // A base::Error from the post ends up in the message below and the dialog stays open.
        db::unitOfWork(m_dados.Conexao, [&] { m_dados.Posta(qryPessoas); });
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return false;
    }
    return true;
}

void TfrmCadPessoaRapido::cxSairClick()
{
    if (editando())
        qryPessoas.cancel();
}

void TfrmCadPessoaRapido::btnCEPClick(const QString &cep)
{
    if (!editando())
        return;
    // The lookup may give no result or an empty list; the address typed so far is then kept. When
    // several addresses come back, the first is used.
    const auto enderecos = rotinas.BuscaCEP(net::WebServiceCep::RepublicaVirtual, cep);
    if (enderecos && !enderecos->isEmpty())
        TDMRotinas::copiaEndereco(enderecos->first(), qryPessoas, DestinoCep::PessoaRapida, m_dados);
    foco = QStringLiteral("Endereço");
}

} // namespace registry
