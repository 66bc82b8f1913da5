// TDados' face over the services it holds: key numbering, the terminal row, rights and lookups.
// The screens keep calling the data module; the work is done by the service.
#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"

namespace core {

int TDados::Numerador(const QString &Tabela, const QString &Campo, const QString &filtra, const QString &where,
                      const QString &Valor)
{
    return m_numeracao.Numerador(Tabela, Campo, filtra, where, Valor);
}

int TDados::InsereNumerado(const QString &Tabela, const QString &Campo, const std::function<void(int)> &insere,
                           const QString &filtra, const QString &where, const QString &Valor)
{
    return m_numeracao.InsereNumerado(Tabela, Campo, insere, filtra, where, Valor);
}

void TDados::Posta(db::Dataset &ds) { m_numeracao.Posta(ds); }
void TDados::numera(db::Dataset &ds, const QString &tabela) { m_numeracao.numera(ds, tabela); }
int TDados::GeraNumeroNFe(int idEmpresa, int idserie) { return m_numeracao.GeraNumeroNFe(idEmpresa, idserie); }
bool TDados::VerificaCodigoVenda(int codigo) { return m_numeracao.VerificaCodigoVenda(codigo); }

bool TDados::checanfce(int Codigo)
{
    try {
        qryConsulta.close();
        // An offline row counts once it holds a key: its document was signed with the sale's items
        // and may be at the authority (sent, its answer never came) or issued in contingency.
        qryConsulta.setSql(QStringLiteral("select NUMERO FROM NFCE_MASTER WHERE FK_VENDA=:ID AND SITUACAO<>'G' AND "
                                          "(SITUACAO<>'O' OR COALESCE(CHAVE, '')<>'')"));
        qryConsulta.paramByName(QStringLiteral("ID")).setAsInteger(Codigo);
        qryConsulta.open();
        // The cursor stays on the first row: callers show its NUMERO in their refusal.
        qryConsulta.first();
        return !qryConsulta.isEmpty() && qryConsulta.fieldByName(QStringLiteral("NUMERO")).asInteger() > 0;
    } catch (const base::Error &e) {
        throw base::Error(e.message());
    }
}

void TDados::CriaTerminal() { m_terminal.CriaTerminal(); }
void TDados::AbreTerminal() { m_terminal.AbreTerminal(); }
void TDados::ChecaPDV() { m_terminal.ChecaPDV(); }
void TDados::AtualizaTerminal() { m_terminal.AtualizaTerminal(); }
void TDados::encerraPrograma()
{
    vFechaPrograma = true;
    try {
        AtualizaTerminal();
    } catch (const base::Error &e) {
        ui::dialogs().warning(e.message());
    }
}

void TDados::LimpaTerminais() { m_terminal.LimpaTerminais(); }
void TDados::LimpaTEF(const QString &NSU) { m_terminal.LimpaTEF(NSU); }

void TDados::InserePermissoes(int aTela)
{
    (void)aTela; // the screen is the current row of qryTelas, whose code callers pass
    m_direitos.InserePermissoes();
}

void TDados::AjustaPermissoes(int novoUsuario, const QSet<int> &telasNovas) { m_direitos.AjustaPermissoes(novoUsuario, telasNovas); }
void TDados::UpdateTela(const QString &aform) { m_direitos.UpdateTela(aform); }

void TDados::Habilitacoes(const QString &aMenuTela, const QString &aform)
{
    (void)aMenuTela; // the record is keyed by the session field aMenu, which callers pass here
    m_direitos.Habilitacoes(aform);
}

void TDados::GetComponentes() {}
void TDados::SetComponentes() {}
void TDados::Permissoes_NavBar() {}

QString TDados::PegaNomePessoa(int id) { return m_consultas.PegaNomePessoa(id); }
QString TDados::buscaemailPessoa(int Codigo) { return m_consultas.buscaemailPessoa(Codigo); }
int TDados::buscacodigoPessoa(const QString &referencia) { return m_consultas.buscacodigoPessoa(referencia); }
QString TDados::BuscaDescricaoProduto(int Codigo) { return m_consultas.BuscaDescricaoProduto(Codigo); }
QString TDados::BuscaDescricaoProdutoBarra(const QString &Codigo) { return m_consultas.BuscaDescricaoProdutoBarra(Codigo); }
int TDados::buscacodigoProduto(const QString &sql, const QString &parametro) { return m_consultas.buscacodigoProduto(sql, parametro); }
int TDados::BuscaCodigoIbge(const QString &cidade, const QString &uf) { return m_consultas.BuscaCodigoIbge(cidade, uf); }
bool TDados::BuscaPlanoConta(int Codigo) { return m_consultas.BuscaPlanoConta(Codigo); }
int TDados::buscafpg(const QString &tipo) { return m_consultas.buscafpg(tipo); }
int TDados::BuscaIntervalo(const QString &tipo) { return m_consultas.BuscaIntervalo(tipo); }
int TDados::GetIdFormaForAtalho(const QString &sAtalho) { return m_consultas.GetIdFormaForAtalho(sAtalho); }
base::Currency TDados::BuscaTaxaCartao(int id) { return m_consultas.BuscaTaxaCartao(id); }
base::Currency TDados::BuscaValor(int Codigo, const QString &tp) { return m_consultas.BuscaValor(Codigo, tp); }
QString TDados::GetParcelas(int Codigo) { return m_consultas.GetParcelas(Codigo); }

} // namespace core
