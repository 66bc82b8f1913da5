// One-value lookups of the data module over the shared scratch datasets: people, products,
// cities, accounts, CFOP, ICMS by state, payment methods, a sale's payments and instalments.
#include "core/Dados.h"
#include "core/DadosUtil.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Text.h"

namespace {

// Opens `q` on `sql` with the given parameters, bound by name.
void abre(db::Query &q, const QString &sql, const QVariantMap &parametros = {})
{
    q.close();
    q.setSql(sql);
    for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
}

QString texto(db::Query &q, const QString &sql, const QVariantMap &parametros)
{
    abre(q, sql, parametros);
    return q.isEmpty() ? QString() : q.field(0).asString();
}

int inteiro(db::Query &q, const QString &sql, const QVariantMap &parametros)
{
    abre(q, sql, parametros);
    return q.isEmpty() ? 0 : q.field(0).asInteger();
}

} // namespace

QString TDados::PegaNomePessoa(int id)
{
    return texto(qryConsulta, QStringLiteral("select razao from pessoa where codigo=:cod"), {{"cod", id}});
}

QString TDados::buscaemailPessoa(int Codigo)
{
    return texto(qryConsulta, QStringLiteral("select email1 from pessoa where codigo=:codigo"), {{"codigo", Codigo}});
}

int TDados::buscacodigoPessoa(const QString &referencia)
{
    // The reference is a number: a text that is none names no person (rather than failing the
    // statement with a conversion error).
    bool numero = false;
    const qlonglong valor = referencia.trimmed().toLongLong(&numero);
    if (!numero)
        return 0;
    return inteiro(qryConsulta, QStringLiteral("SELECT CODIGO FROM PESSOA WHERE REFERENCIA=:REF"), {{"REF", valor}});
}

QString TDados::BuscaDescricaoProduto(int Codigo)
{
    return texto(qryConsulta, QStringLiteral("select DESCRICAO from produto where codigo=:codigo"), {{"codigo", Codigo}});
}

QString TDados::BuscaDescricaoProdutoBarra(const QString &Codigo)
{
    return texto(qryConsulta, QStringLiteral("select DESCRICAO from produto where codbarra=:codigo"), {{"codigo", Codigo}});
}

int TDados::buscacodigoProduto(const QString &sql, const QString &parametro)
{
    // The statement is the caller's own text; the value still goes in as a parameter.
    qryConsulta.close();
    qryConsulta.setSql(sql);
    if (qryConsulta.paramCount() > 0)
        qryConsulta.param(0).setAsString(parametro);
    qryConsulta.open();
    if (qryConsulta.isEmpty())
        throw base::Error(QStringLiteral("Produto não encontrado!"));
    return qryConsulta.field(0).asInteger();
}

int TDados::BuscaCodigoIbge(const QString &cidade, const QString &uf)
{
    return inteiro(qryConsulta, QStringLiteral("SELECT CODIGO FROM CIDADE WHERE DESCRICAO=:DESCRI AND UF=:UF"),
                   {{"DESCRI", base::upperCase(RemoverAcentosECedilhasOtimizada(cidade))}, {"UF", base::upperCase(uf)}});
}

bool TDados::BuscaPlanoConta(int Codigo)
{
    abre(qryConsulta, QStringLiteral("SELECT CODIGO FROM PLANO WHERE CODIGO=:CODIGO"), {{"CODIGO", Codigo}});
    return !qryConsulta.isEmpty();
}

QString TDados::BuscarCFOP(const QString &CFOP)
{
    bool ok = false;
    const int codigo = CFOP.trimmed().toInt(&ok);
    if (!ok)
        throw base::Error(QStringLiteral("'%1' não é um número inteiro válido.").arg(CFOP));
    // The CFOP dataset stays on the row found: callers read its other columns next.
    abre(qryCFOP, QStringLiteral("SELECT * FROM CFOP WHERE CODIGO=:pCodigo"), {{"pCodigo", codigo}});
    return qryCFOP.isEmpty() ? QStringLiteral("NAO") : QStringLiteral("SIM");
}

base::Currency TDados::BuscaIcms(const QString &, const QString &UFOrigem, const QString &UFDestino)
{
    abre(qryBuscaIcms, QStringLiteral("select * from TABELA_ICMS where origem=:origem"), {{"origem", UFOrigem}});
    if (qryBuscaIcms.isEmpty())
        return 0;
    // Two states are stored under other column names; the column is read by name, never put
    // into the statement.
    const QString destino = UFDestino.toUpper();
    const QString coluna = destino == u"PI" ? QStringLiteral("P_I") : destino == u"TO" ? QStringLiteral("T_O") : UFDestino;
    return qryBuscaIcms.fieldByName(coluna).asCurrency();
}

int TDados::buscafpg(const QString &tipo)
{
    return inteiro(qryExecute, QStringLiteral(" select codigo from FORMA_PAGAMENTO where tipo=:TP"), {{"TP", tipo}});
}

int TDados::BuscaIntervalo(const QString &tipo)
{
    return inteiro(qryExecute, QStringLiteral(" select INTERVALO from FORMA_PAGAMENTO where tipo=:TP"), {{"TP", tipo}});
}

int TDados::GetIdFormaForAtalho(const QString &sAtalho)
{
    return inteiro(qryExecute, QStringLiteral("select codigo from forma_pagamento fp where fp.atalho = :ATALHO"),
                   {{"ATALHO", sAtalho}});
}

base::Currency TDados::BuscaTaxaCartao(int id)
{
    try {
        abre(qryConsulta, QStringLiteral("select coalesce(sum(fpg.taxa),0) as TAXA from forma_pagamento fpg where fpg.codigo=:CODIGO"),
             {{"CODIGO", id}});
        return qryConsulta.field(0).asCurrency();
    } catch (const base::Error &) {
        return 0; // a fee that cannot be read counts as none
    }
}

base::Currency TDados::BuscaValor(int Codigo, const QString &tp)
{
    abre(qryConsulta, QStringLiteral(" select SUM(fpg.valor) from vendas_fpg fpg where fpg.vendas_master=:CODIGO and "
                                     "fpg.tipo=:TP and fpg.valor>0"),
         {{"CODIGO", Codigo}, {"TP", tp}});
    return qryConsulta.isEmpty() ? base::Currency() : qryConsulta.field(0).asCurrency();
}

QString TDados::GetParcelas(int Codigo)
{
    abre(qryConsulta, QStringLiteral("select cr.dtvencimento, cr.valor from creceber cr where cr.fk_venda=:id"), {{"id", Codigo}});
    const base::FormatSettings &fs = base::FormatSettings::ptBR();
    QString linha;
    for (qryConsulta.first(); !qryConsulta.eof(); qryConsulta.next())
        linha += u' ' + base::formatDateTime(fs.shortDateFormat, qryConsulta.field(0).asDate()) + u' ' +
                 base::formatFloat(QStringLiteral("0.00"), qryConsulta.field(1).asCurrency());
    return linha;
}

base::Currency TDados::CalculaJuros()
{
    const int dias = DiasAtraso(qryCR.fieldByName(QStringLiteral("DTVENCIMENTO")).asDate(), base::Clock::today(),
                                qryEmpresa.fieldByName(QStringLiteral("CARENCIA_JUROS")).asInteger());
    return qryEmpresa.fieldByName(QStringLiteral("JUROS_DIA")).asCurrency() * dias;
}

void TDados::ConsultaCliente(int &Codigo, QString &Razao, QString &Fantasia)
{
    if (!SeletorCliente)
        return;
    // The picker answers code 0 when nothing was chosen; the caller reads that as no choice.
    int codigo = 0;
    QString razao, fantasia;
    try {
        SeletorCliente(codigo, razao, fantasia);
    } catch (const base::Error &) {
        return; // the picker failed: the caller keeps what it had
    }
    Codigo = codigo;
    Razao = razao;
    Fantasia = fantasia;
}
