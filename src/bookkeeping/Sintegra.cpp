// The Sintegra file's generation: the company's registers, one query per register type, the
// totals, and the file written whole at the end.
#include "bookkeeping/Sintegra.h"

#include "bookkeeping/SintegraLinhas.h"
#include "bookkeeping/SintegraSql.h"
#include "bookkeeping/SqlSped.h"

#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"

#include <QDir>

#include <unordered_map>

namespace bookkeeping {

using base::Currency;
namespace sintegrasql = sintegra::sql;

const QStringList TfrmSintegra::kNaturezas{
    QStringLiteral("1 - Interestaduais - Somente operações sujeitas ao regime de Substituição Tributária"),
    QStringLiteral("2 - Interestaduais - Operações com ou sem Substituição Tributária"),
    QStringLiteral("3 - Totalidade das operações do informante")};
const QStringList TfrmSintegra::kFinalidades{QStringLiteral("1 - Normal"), QStringLiteral("2 - Retificação Total de Arquivo"),
                                             QStringLiteral("5 - Desfazimento de Arquivo")};
const QStringList TfrmSintegra::kConvenios{QStringLiteral("1 - Convênio 57/95 Versão 31/99 Alt. 30/02"),
                                           QStringLiteral("2 - Convênio 57/95 Versão 69/02 Alt. 142/02  "),
                                           QStringLiteral("3 - Convênio 57/95 Alt. 76/03")};

namespace {

// The columns of a register's query, looked up once each: a search by name for every field of
// every row would cost more than building the line.
class Colunas {
public:
    explicit Colunas(db::Query &q) : m_q(q) {}
    db::Field &campo(const char *nome)
    {
        auto it = m_campos.find(nome);
        if (it == m_campos.end())
            it = m_campos.emplace(nome, &m_q.fieldByName(QString::fromLatin1(nome))).first;
        return *it->second;
    }
    QString texto(const char *nome) { return campo(nome).asString(); }
    Currency valor(const char *nome) { return campo(nome).asCurrency(); }

private:
    db::Query &m_q;
    std::unordered_map<const char *, db::Field *> m_campos;
};

// How a document is named in messages: its number, series and model, and whose it is.
QString documento(Colunas &c)
{
    return QStringLiteral("nota %1, série %2, modelo %3, %4")
        .arg(c.texto("NUMERO").trimmed(), c.texto("SERIE").trimmed(), c.texto("MODELO").trimmed(),
             c.texto("EMITENTE") == u"T" ? QStringLiteral("compra") : QStringLiteral("NF-e emitida"));
}

// A document whose participant is not registered cannot name it: refused, so that no register
// leaves its CNPJ as zeros.
void exigeParticipante(Colunas &c, const char *registro)
{
    if (c.campo("PESSOA").isNull())
        throw base::Error(QStringLiteral("Registro %1 (%2): o %3 do documento não está cadastrado.")
                              .arg(QString::fromLatin1(registro), documento(c),
                                   c.texto("EMITENTE") == u"T" ? QStringLiteral("fornecedor") : QStringLiteral("cliente")));
}

// The document's fields that registers 50 and 53 share.
template <typename Registro>
void documentoDe(Colunas &c, Registro &r)
{
    r.cnpj = c.texto("CNPJ");
    r.ie = c.texto("IE");
    r.data = c.campo("DATA").asDate();
    r.uf = c.texto("UF");
    r.modelo = c.texto("MODELO");
    r.serie = c.texto("SERIE");
    r.numero = c.texto("NUMERO");
    r.cfop = c.texto("CFOP");
    r.emitente = c.texto("EMITENTE");
}

// The line of a document's register; the document is named only when the line is refused (the
// builder raises again, now with it), so that the rows that fit pay nothing for the message.
template <typename Registro>
QString linhaDoDocumento(Colunas &c, Registro &r, QString (*constroi)(const Registro &))
{
    try {
        return constroi(r);
    } catch (const base::Error &) {
        r.documento = documento(c);
        return constroi(r);
    }
}

QDate data(const QString &texto)
{
    return base::strToDateDef(texto, QDate());
}

} // namespace

TfrmSintegra::TfrmSintegra(db::Connection &conexao, core::Sessao &sessao) : m_conexao(conexao), m_sessao(sessao) {}

void TfrmSintegra::abreEmpresa()
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sintegrasql::kEmpresa, {{QStringLiteral("empresa"), m_sessao.idEmpresa}});
    if (q.isEmpty())
        throw base::Error(QStringLiteral("Empresa %1 não cadastrada.").arg(m_sessao.idEmpresa));
    m_empresa.clear();
    for (int i = 0; i < q.fieldCount(); ++i)
        m_empresa.insert(q.field(i).fieldName().toUpper(), q.field(i).isNull() ? QString() : q.field(i).asString());
}

void TfrmSintegra::FormShow()
{
    abreEmpresa();
    Edit2 = m_empresa.value(QStringLiteral("CNPJ")).toString();
    const QString ie = m_empresa.value(QStringLiteral("IE")).toString().trimmed();
    Edit3 = ie.isEmpty() ? QStringLiteral("ISENTO") : ie;
    const QDate hoje = base::Clock::today();
    const QDate inicioMes(hoje.year(), hoje.month(), 1);
    const auto formata = [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    MaskEdit1 = formata(inicioMes.addMonths(-1));
    MaskEdit2 = formata(inicioMes.addDays(-1));
    MaskEdit3 = formata(QDate(hoje.year() - 1, 12, 31));
}

void TfrmSintegra::FormActivate()
{
    m_sessao.vForm = this;
}

bool TfrmSintegra::Button1Click()
{
    foco = Foco::Nenhum;
    const QDate inicio = data(MaskEdit1), fim = data(MaskEdit2);
    const QString erro = QStringLiteral("Erro");
    if (!inicio.isValid() || !fim.isValid()) {
        ui::dialogs().error(QStringLiteral("Intervalo de datas inválido."), erro);
        foco = Foco::Inicio;
        return false;
    }
    if (inicio > fim) {
        ui::dialogs().error(QStringLiteral("Data Final não pode ser menor que a inicial"), erro);
        foco = Foco::Fim;
        return false;
    }
    if (fim > base::Clock::today()) {
        ui::dialogs().error(QStringLiteral("Data Final não pode ser maior que a data atual"), erro);
        foco = Foco::Fim;
        return false;
    }
    try {
        gera(inicio, fim);
    } catch (const std::exception &e) {
        const QString texto = dynamic_cast<const base::Error *>(&e) ? static_cast<const base::Error &>(e).message()
                                                                   : QString::fromUtf8(e.what());
        ui::dialogs().error(QStringLiteral("Erro ao gerar arquivo do sintegra!\rErro: ") + texto, erro);
        return false;
    }
    ui::dialogs().information(QStringLiteral("Geração concluída"), QStringLiteral("Informação"));
    return true;
}

void TfrmSintegra::gera(const QDate &inicio, const QDate &fim)
{
    QDate inventario(1001, 1, 1);
    if (CheckBox1) {
        inventario = data(MaskEdit3);
        if (!inventario.isValid()) {
            foco = Foco::Inventario;
            throw base::Error(QStringLiteral("Data do inventário inválida."));
        }
    }
    abreEmpresa();
    m_contagem = {};
    Memo1.clear();
    const QString pasta = base::pathJoin(base::programFolder(), QStringLiteral("Sintegra"));
    if (!QDir().mkpath(pasta))
        throw base::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    const QString caminho = base::pathJoin(pasta, inicio.toString(QStringLiteral("MMyyyy")) + QStringLiteral(".txt"));

    const QVariantMap periodo{{QStringLiteral("empresa"), m_sessao.idEmpresa}, {QStringLiteral("dt1"), inicio},
                              {QStringLiteral("dt2"), fim}};
    QVariantMap comInventario = periodo;
    comInventario.insert(QStringLiteral("data"), inventario);
    db::Query q(m_conexao);
    q.setReadOnly(true);
    GerarRegistro10(inicio, fim);
    GerarRegistro11();
    sql::abre(q, sintegrasql::kRegistro50, periodo);
    GerarRegistro50(q);
    sql::abre(q, sintegrasql::kRegistro53, periodo);
    GerarRegistro53(q);
    sql::abre(q, sintegrasql::kRegistro54, periodo);
    GerarRegistro54(q);
    sql::abre(q, sintegrasql::kRegistro61, periodo);
    GerarRegistro61(q);
    sql::abre(q, sintegrasql::kRegistro61R, periodo);
    GerarRegistro61R(q);
    sql::abre(q, sintegrasql::kRegistro74,
              {{QStringLiteral("empresa"), m_sessao.idEmpresa}, {QStringLiteral("data"), inventario}});
    if (CheckBox1)
        GerarRegistro74(q, inventario);
    sql::abre(q, sintegrasql::kRegistro75, comInventario);
    GerarRegistro75(q, inicio, fim);
    q.close();
    GerarRegistro90();

    QByteArray bytes;
    bytes.reserve(Memo1.size() * (kTamanhoLinhaSintegra + 2));
    for (const QString &linha : Memo1) {
        bytes += base::toWindows1252(linha, '?');
        bytes += "\r\n";
    }
    // Written whole or not at all: a file cut short by a full disk would pass for a complete one.
    base::writeFileAtomically(caminho, bytes);
    arquivo = caminho;
}

void TfrmSintegra::GerarRegistro10(const QDate &inicio, const QDate &fim)
{
    Registro10 r;
    r.cnpj = m_empresa.value(QStringLiteral("CNPJ")).toString();
    r.ie = m_empresa.value(QStringLiteral("IE")).toString();
    r.razao = m_empresa.value(QStringLiteral("RAZAO")).toString();
    r.municipio = m_empresa.value(QStringLiteral("CIDADE")).toString();
    r.uf = m_empresa.value(QStringLiteral("UF")).toString();
    r.fax = m_empresa.value(QStringLiteral("FONE")).toString();
    r.convenio = QString::number(ComboBox1 + 1);
    r.natureza = QString::number(ComboBox2 + 1);
    r.finalidade = kFinalidades.value(ComboBox3, kFinalidades.first()).left(1);
    r.inicio = inicio;
    r.fim = fim;
    Memo1 << LinhaRegistro10(r);
}

void TfrmSintegra::GerarRegistro11()
{
    Registro11 r;
    r.logradouro = m_empresa.value(QStringLiteral("ENDERECO")).toString();
    r.numero = m_empresa.value(QStringLiteral("NUMERO")).toString();
    r.complemento = m_empresa.value(QStringLiteral("COMPLEMENTO")).toString();
    r.bairro = m_empresa.value(QStringLiteral("BAIRRO")).toString();
    r.cep = m_empresa.value(QStringLiteral("CEP")).toString();
    r.contato = m_empresa.value(QStringLiteral("RESPONSAVEL_EMPRESA")).toString();
    r.telefone = m_empresa.value(QStringLiteral("FONE")).toString();
    Memo1 << LinhaRegistro11(r);
}

void TfrmSintegra::GerarRegistro50(db::Query &q)
{
    Colunas c(q);
    for (q.first(); !q.eof(); q.next()) {
        exigeParticipante(c, "50");
        Registro50 r;
        documentoDe(c, r);
        r.total = c.valor("TOTAL");
        r.base = c.valor("BASE");
        r.icms = c.valor("VALOR");
        r.aliquota = c.valor("ALIQUOTA");
        sintegra::colunasRegistro50(r, c.valor("VALOR_ST"));
        Memo1 << linhaDoDocumento(c, r, &LinhaRegistro50);
        ++m_contagem.r50;
    }
}

void TfrmSintegra::GerarRegistro53(db::Query &q)
{
    Colunas c(q);
    for (q.first(); !q.eof(); q.next()) {
        exigeParticipante(c, "53");
        Registro53 r;
        documentoDe(c, r);
        r.baseSt = c.valor("BASE");
        r.icmsRetido = c.valor("VALOR");
        Memo1 << linhaDoDocumento(c, r, &LinhaRegistro53);
        ++m_contagem.r53;
    }
}

void TfrmSintegra::GerarRegistro54(db::Query &q)
{
    Colunas c(q);
    for (q.first(); !q.eof(); q.next()) {
        exigeParticipante(c, "54");
        Registro54 r;
        r.cnpj = c.texto("CNPJ");
        r.modelo = c.texto("MODELO");
        r.serie = c.texto("SERIE");
        r.numero = c.texto("NUMERO");
        r.cfop = c.texto("CFOP");
        r.cstIcms = c.texto("CST");
        r.csosn = c.texto("CSOSN");
        r.item = c.campo("ITEM").asInteger();
        r.produto = c.texto("PRODUTO");
        r.quantidade = c.valor("QTD");
        r.desconto = c.valor("DESCONTO");
        r.base = c.valor("BASE");
        r.baseSt = c.valor("BASE_ST");
        r.ipi = c.valor("IPI");
        r.aliquota = c.valor("ALIQUOTA");
        sintegra::colunasRegistro54(r, c.valor("VALOR"), c.valor("VALOR_ST"));
        Memo1 << linhaDoDocumento(c, r, &LinhaRegistro54);
        ++m_contagem.r54;
    }
}

void TfrmSintegra::GerarRegistro61(db::Query &q)
{
    Colunas c(q);
    for (q.first(); !q.eof(); q.next()) {
        Registro61 r;
        r.emissao = c.campo("DATA").asDate();
        r.modelo = c.texto("MODELO");
        r.subserie = c.texto("SERIE");
        r.documento = QStringLiteral("documentos modelo %1, série %2 de %3")
                          .arg(r.modelo.trimmed(), r.subserie.trimmed(), r.emissao.toString(QStringLiteral("dd/MM/yyyy")));
        r.numeroInicial = c.campo("PRIMEIRO").asInt64();
        r.numeroFinal = c.campo("ULTIMO").asInt64();
        r.total = c.valor("TOTAL");
        r.base = c.valor("BASE");
        r.icms = c.valor("VALOR");
        r.aliquota = c.valor("ALIQUOTA");
        Memo1 << LinhaRegistro61(r);
        ++m_contagem.r61;
    }
}

void TfrmSintegra::GerarRegistro61R(db::Query &q)
{
    Colunas c(q);
    for (q.first(); !q.eof(); q.next()) {
        Registro61R r;
        r.mesAno = QStringLiteral("%1%2").arg(c.campo("MES").asInteger(), 2, 10, QChar(u'0'))
                       .arg(c.campo("ANO").asInteger(), 4, 10, QChar(u'0'));
        r.produto = c.texto("PRODUTO");
        r.documento = QStringLiteral("produto %1 em %2/%3").arg(r.produto, r.mesAno.left(2), r.mesAno.mid(2));
        r.quantidade = c.valor("QTD");
        r.valor = c.valor("VALOR");
        r.base = c.valor("BASE");
        r.aliquota = c.valor("ALIQUOTA");
        Memo1 << LinhaRegistro61R(r);
        ++m_contagem.r61R;
    }
}

void TfrmSintegra::GerarRegistro74(db::Query &q, const QDate &dataInventario)
{
    Colunas c(q);
    for (q.first(); !q.eof(); q.next()) {
        Registro74 r;
        r.produto = c.texto("CODIGO");
        r.documento = QStringLiteral("produto %1").arg(r.produto);
        r.data = dataInventario;
        r.quantidade = c.valor("SALDO");
        // The stock's value: the balance at the product's cost.
        r.valor = (r.quantidade * c.valor("PR_CUSTO")).round(2);
        r.ufProprietario = m_empresa.value(QStringLiteral("UF")).toString();
        Memo1 << LinhaRegistro74(r);
        ++m_contagem.r74;
    }
}

void TfrmSintegra::GerarRegistro75(db::Query &q, const QDate &inicio, const QDate &fim)
{
    Colunas c(q);
    for (q.first(); !q.eof(); q.next()) {
        Registro75 r;
        r.produto = c.texto("CODIGO");
        r.documento = QStringLiteral("produto %1").arg(r.produto);
        r.ncm = c.texto("NCM");
        r.descricao = c.texto("DESCRICAO");
        r.inicio = inicio;
        r.fim = fim;
        r.unidade = c.texto("UNIDADE");
        Memo1 << LinhaRegistro75(r);
        ++m_contagem.r75;
    }
}

void TfrmSintegra::GerarRegistro90()
{
    Memo1 << LinhaRegistro90(m_empresa.value(QStringLiteral("CNPJ")).toString(),
                             m_empresa.value(QStringLiteral("IE")).toString(), m_contagem);
}

} // namespace bookkeeping
