// The lookups as the screens call them.
#include "registry/Rotinas.h"

#include "core/Dados.h"

#include "platform/base/Currency.h"
#include "platform/base/Text.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"

namespace registry {

// Runs the CNPJ and postal-code lookups for the registration screens and fills or checks the row
// being edited. Failures caught from the net calls become a message and a false or empty result,
// so a caller tests the result before copying anything. A settings error met while constructing is
// kept as text and shown at each lookup instead of being raised. The free functions work on a row
// the caller has already put in edit, and the texts of an address pass through poeTexto.
TDMRotinas::TDMRotinas()
{
    m_http.options().timeoutMs = 30000;
    try {
        configuracao = net::leConfiguracaoConsultas();
    } catch (const base::Error &e) {
        m_falhaConfiguracao = e.message();
    }
}

bool TDMRotinas::configuracaoLida()
{
    if (m_falhaConfiguracao.isEmpty())
        return true;
    ui::dialogs().error(m_falhaConfiguracao);
    return false;
}

// Settings handed in leave the stored failure text empty, so configuracaoLida lets the lookups
// run.
TDMRotinas::TDMRotinas(net::ConfiguracaoConsultas c) : configuracao(std::move(c))
{
    m_http.options().timeoutMs = 30000;
}

// Pessoa is to be read only after true; a lookup without an answer is shown as information, other
// failures as an error, and both return false.
bool TDMRotinas::BuscaCNPJ(const QString &cnpj)
{
    if (!configuracaoLida())
        return false;
    try {
        net::BuscaCNPJ(m_http, configuracao.urlCnpj, cnpj, Pessoa);
        return true;
    } catch (const net::CnpjSemResposta &e) {
        ui::dialogs().information(e.message());
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    return false;
}

// Three outcomes: addresses found, an empty list when the service knows none, and nullopt when the
// settings or the query failed. A caller taking the first address must rule out the last two.
std::optional<QList<net::EnderecoCep>> TDMRotinas::BuscaCEP(net::WebServiceCep servico, const QString &cep)
{
    if (!configuracaoLida())
        return std::nullopt;
    net::ConsultaCep consulta(m_http);
    consulta.webService = servico;
    consulta.url = servico == net::WebServiceCep::ViaCep ? configuracao.urlViaCep : configuracao.urlRepublicaVirtual;
    consulta.chaveAcesso = configuracao.chaveCep;
    consulta.pesquisarIBGE = true;
    try {
        QList<net::EnderecoCep> lista = consulta.buscarPorCep(cep);
        if (lista.isEmpty())
            ui::dialogs().information(QStringLiteral("Nenhum Endereço encontrado"));
        return lista;
    } catch (const base::Error &e) {
        ui::dialogs().information(e.message());
    }
    return std::nullopt;
}

void poeTexto(db::Dataset &linha, const QString &campo, const QString &valor)
{
    db::Field &f = linha.fieldByName(campo);
    const QString t = base::upperCase(valor);
    // The cut comes after the upper-casing, so it measures the text actually stored: "centro" in a
    // column of 5 becomes "CENTR". A size of 0 means no limit.
    f.setAsString(f.size() > 0 ? t.left(f.size()) : t);
}

void padroesNovaPessoa(db::Dataset &d, core::TDados &dados)
{
    const auto poe = [&d](const char *campo, const QVariant &v) { d.fieldByName(QString::fromLatin1(campo)).setValue(v); };
    poe("EMPRESA", dados.idEmpresa);
    for (const char *n : {"FORN", "FAB", "FUN", "ADM", "CCF", "SPC", "TRAN", "FATURA", "CHEQUE"})
        poe(n, QStringLiteral("N"));
    poe("ATIVO", QStringLiteral("S"));
    poe("CLI", QStringLiteral("S"));
    poe("TIPO", QStringLiteral("FÍSICA"));
    poe("LIMITE", QVariant::fromValue(base::Currency()));
    poe("SALARIO", QVariant::fromValue(base::Currency()));
    poe("ISENTO", QStringLiteral("2"));
    db::Query e(dados.Conexao);
    // The columns are read by position below, so their order here must stay UF, ID_CIDADE, CIDADE.
    // Without a company row the three address fields are left alone.
    e.setSql(QStringLiteral("select UF, ID_CIDADE, CIDADE from EMPRESA where CODIGO=:id"));
    e.paramByName(QStringLiteral("id")).setAsInteger(dados.idEmpresa);
    e.open();
    if (!e.isEmpty()) {
        poe("UF", e.field(0).value());
        poe("CODMUN", e.field(1).value());
        poe("MUNICIPIO", e.field(2).value());
    }
}

bool confirmaNomeRepetido(db::Dataset &linha, core::TDados &dados)
{
    db::Query q(dados.Conexao);
    // The row's own code is excluded, so saving an existing person again does not match itself.
    // The question is asked only when another row was found.
    q.setSql(QStringLiteral("select codigo, razao from pessoa where razao=:razao and codigo<>:cod"));
    q.paramByName(QStringLiteral("razao")).setAsString(linha.fieldByName(QStringLiteral("RAZAO")).asString());
    q.paramByName(QStringLiteral("cod")).setAsInteger(linha.fieldByName(QStringLiteral("CODIGO")).asInteger());
    q.open();
    return q.isEmpty() || ui::dialogs().question(QStringLiteral("Já existe pessoa cadastrada com este NOME!\r\nDeseja Continuar?"));
}

void apelidoDoNome(db::Dataset &linha)
{
    db::Field &apelido = linha.fieldByName(QStringLiteral("FANTASIA"));
    // A nickname of blanks alone counts as empty.
    if (apelido.asString().trimmed().isEmpty())
        apelido.setAsString(linha.fieldByName(QStringLiteral("RAZAO")).asString());
}

void nomeDaCidade(db::Dataset &linha, core::TDados &dados)
{
    db::Query &cidades = dados.qryCidade;
    // locate moves the cursor of the shared city query. When that query is closed or lacks the
    // code, MUNICIPIO keeps its text.
    if (cidades.active() && cidades.locate(QStringLiteral("CODIGO"), linha.fieldByName(QStringLiteral("CODMUN")).value()))
        poeTexto(linha, QStringLiteral("MUNICIPIO"), cidades.fieldByName(QStringLiteral("DESCRICAO")).asString());
}

QString semPontuacao(const QString &texto)
{
    QString s;
    for (QChar c : texto) {
        // Other characters stay, letters included: "01.310-100" becomes "01310100".
        if (!c.isSpace() && !QStringLiteral("(),-./").contains(c))
            s += c;
    }
    return s;
}

void TDMRotinas::copiaEndereco(const net::EnderecoCep &e, db::Dataset &linha, DestinoCep destino, core::TDados &dados)
{
    const bool transportadora = destino == DestinoCep::Transportadora;
    const QString cidade = transportadora ? QStringLiteral("CIDADE") : QStringLiteral("MUNICIPIO");
    const QString codigo = transportadora ? QStringLiteral("COD_CIDADE") : QStringLiteral("CODMUN");
    poeTexto(linha, QStringLiteral("ENDERECO"), e.enderecoCompleto());
    poeTexto(linha, QStringLiteral("BAIRRO"), e.bairro);
    if (!transportadora)
        poeTexto(linha, QStringLiteral("COMPLEMENTO"), e.complemento);
    poeTexto(linha, cidade, e.municipio);
    bool ok = false;
    const int ibge = e.ibge.toInt(&ok);
    // A missing or non-numeric IBGE code is stored as 0. For the quick and carrier dialogs this
    // value is replaced at the end.
    linha.fieldByName(codigo).setAsInteger(ok ? ibge : 0);
    // City and state must both be in the row before the local code is looked up, since the lookup
    // reads them back upper-cased and cut.
    poeTexto(linha, QStringLiteral("UF"), e.uf);
    // The quick and carrier dialogs keep the city table's own code: the documents they feed name
    // the municipality by the code the shop's table holds.
    if (destino != DestinoCep::Pessoa)
        linha.fieldByName(codigo).setAsInteger(
            dados.BuscaCodigoIbge(linha.fieldByName(cidade).asString(), linha.fieldByName(QStringLiteral("UF")).asString()));
}

} // namespace registry
