// The Sintegra file's generation: the company's registers, one query per register type, the
// totals, and the file written whole at the end.
#include "bookkeeping/Sintegra.h"

#include "bookkeeping/SintegraLinhas.h"
#include "bookkeeping/SintegraOrdem.h"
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
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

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

// The line of a register; its row is named (by `nome`) only when the line is refused and the
// builder raises again, now with the name, so that the rows that fit pay nothing for the message.
template <typename Registro, typename Nome>
QString linhaNomeada(Registro &r, QString (*constroi)(const Registro &), Nome &&nome)
{
    try {
        return constroi(r);
    } catch (const base::Error &) {
        r.documento = nome();
        return constroi(r);
    }
}

// The line in Windows-1252 at the end of `bytes`: a line of plain ASCII (nearly all of them) is
// copied as it is, without a conversion of its own.
void acrescentaWindows1252(QByteArray &bytes, const QString &linha)
{
    const qsizetype inicio = bytes.size();
    bytes.resize(inicio + linha.size());
    char *saida = bytes.data() + inicio;
    for (const QChar c : linha) {
        if (c.unicode() >= 0x80) {
            bytes.truncate(inicio);
            bytes += base::toWindows1252(linha, '?');
            return;
        }
        *saida++ = char(c.unicode());
    }
}

QDate data(const QString &texto)
{
    return base::strToDateDef(texto, QDate());
}

using sintegra::comparaTexto;
using sintegra::Decimal;
using sintegra::Texto;
using sintegra::textoDe;

// An NF-e item's value of the operation: the product with its IPI, insurance, expenses, freight
// and ST, less its discount, a NULL amount read as 0 (the SPED staging reads the item the same way).
Decimal valorDaOperacao(Colunas &c)
{
    Decimal valor = Decimal::de(c.campo("TOTAL"));
    for (const char *parcela : {"VALOR_IPI", "SEGURO", "DESPESAS", "FRETE", "VALOR_ST"})
        valor += Decimal::de(c.campo(parcela));
    Decimal desconto = Decimal::de(c.campo("DESCONTO"));
    desconto.bruto = -desconto.bruto;
    valor += desconto;
    return valor;
}

// A registered CFOP: its kind (E entry, S exit) and whether it moves stock.
struct Cfop {
    QString tipo, movEs;
};

QHash<int, Cfop> leCfops(db::Connection &conexao)
{
    QHash<int, Cfop> cfops;
    db::Query q(conexao);
    q.setReadOnly(true);
    sql::abre(q, sintegrasql::kCfops, {});
    for (q.first(); !q.eof(); q.next())
        cfops.insert(q.field(0).asInteger(), {q.field(1).asString(), q.field(2).asString()});
    return cfops;
}

// The registered CFOP of an item's four characters: only four digits name one, as the other
// registers' join on the code reads them.
const Cfop *cfopDe(const QString &cfop, const QHash<int, Cfop> &cfops)
{
    if (cfop.size() != 4)
        return nullptr;
    for (const QChar c : cfop)
        if (c < u'0' || c > u'9')
            return nullptr;
    const auto it = cfops.constFind(cfop.toInt());
    return it == cfops.constEnd() ? nullptr : &it.value();
}

// One item of the period's purchases and NF-e, as registers 50 and 54 read it.
struct ItemDoPeriodo {
    bool proprio = false; // "P", an NF-e of the company; "T", a purchase
    std::optional<qlonglong> participante; // none when the document names none
    QDate data;
    Texto modelo, serie, numero, cfop;
    QString cst, csosn, produto;
    int item = 0;
    Decimal qtd, valor, desconto, base, baseSt, valorSt, icms, ipi, aliquota;

    QString emitente() const { return proprio ? QStringLiteral("P") : QStringLiteral("T"); }
};

int comparaParticipante(const std::optional<qlonglong> &a, const std::optional<qlonglong> &b)
{
    if (!a || !b)
        return int(!b) - int(!a);
    return *a < *b ? -1 : *a > *b ? 1 : 0;
}

int comparaData(const QDate &a, const QDate &b)
{
    if (!a.isValid() || !b.isValid())
        return int(b.isValid() ? 0 : 1) - int(a.isValid() ? 0 : 1);
    return a < b ? -1 : a > b ? 1 : 0;
}

// The first comparison that differs, in order.
template <typename... Comparacoes>
int primeiraDiferenca(Comparacoes... c)
{
    int r = 0;
    ((r = r != 0 ? r : c()), ...);
    return r;
}

// How a document is named in messages (as `documento` names a register's row).
QString documentoDoItem(const ItemDoPeriodo &i)
{
    return QStringLiteral("nota %1, série %2, modelo %3, %4")
        .arg(i.numero.valor.trimmed(), i.serie.valor.trimmed(), i.modelo.valor.trimmed(),
             i.proprio ? QStringLiteral("NF-e emitida") : QStringLiteral("compra"));
}

// A product as registers 74 and 75 name it.
struct Produto {
    Texto descricao;
    QString codigo;
    base::Currency custo;
    QString unidade, ncm;
};

// The participant's registration; `pessoa` false when it is not registered.
struct Pessoa {
    bool pessoa = false;
    QString cnpj, uf, ie;
};

} // namespace

// What the generation reads once for registers 50, 54, 74 and 75.
struct TfrmSintegra::Leitura {
    QHash<int, Cfop> cfops;
    // The purchases' items, then the NF-e's: apart, so that the second never moves the first to
    // grow beside the rows it is read from.
    std::array<std::vector<ItemDoPeriodo>, 2> itens;
    QHash<qlonglong, Pessoa> pessoas;
    // Products named by the period's documents or moved up to the inventory date (register 75),
    // and the stock balance of each moved one (register 74), in thousandths.
    QSet<qlonglong> produtos;
    QHash<qlonglong, Decimal> saldos;
    // The registration of those products.
    QHash<qlonglong, Produto> cadastro;
};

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

    // What the lines were built from is gone before the file's bytes take their memory.
    geraLinhas(inicio, fim, inventario);

    QByteArray bytes;
    bytes.reserve(Memo1.size() * (kTamanhoLinhaSintegra + 2));
    for (const QString &linha : Memo1) {
        acrescentaWindows1252(bytes, linha);
        bytes += "\r\n";
    }
    // Written whole or not at all: a file cut short by a full disk would pass for a complete one.
    base::writeFileAtomically(caminho, bytes);
    arquivo = caminho;
}

void TfrmSintegra::geraLinhas(const QDate &inicio, const QDate &fim, const QDate &inventario)
{
    const QVariantMap periodo{{QStringLiteral("empresa"), m_sessao.idEmpresa}, {QStringLiteral("dt1"), inicio},
                              {QStringLiteral("dt2"), fim}};
    db::Query q(m_conexao);
    q.setReadOnly(true);
    Leitura leitura;
    leitura.cfops = leCfops(m_conexao);
    leItensDoPeriodo(leitura, periodo);
    GerarRegistro10(inicio, fim);
    GerarRegistro11();
    GerarRegistro50(leitura);
    sql::abre(q, sintegrasql::kRegistro53, periodo);
    GerarRegistro53(q);
    GerarRegistro54(leitura);
    // The items are done with: their memory goes before the registers that follow take theirs.
    leitura.itens = {};
    leitura.pessoas = {};
    sql::abre(q, sintegrasql::kRegistro61, periodo);
    GerarRegistro61(q);
    sql::abre(q, sintegrasql::kRegistro61R, periodo);
    GerarRegistro61R(q, leitura);
    leMovimentos(leitura, {{QStringLiteral("empresa"), m_sessao.idEmpresa}, {QStringLiteral("data"), inventario}});
    leProdutos(leitura);
    QList<qlonglong> chaves(leitura.produtos.cbegin(), leitura.produtos.cend());
    std::sort(chaves.begin(), chaves.end());
    if (CheckBox1)
        GerarRegistro74(leitura, chaves, inventario);
    GerarRegistro75(leitura, chaves, inicio, fim);
    q.close();
    GerarRegistro90();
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

void TfrmSintegra::leItensDoPeriodo(Leitura &l, const QVariantMap &periodo)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    QSet<qlonglong> participantes;
    for (const bool proprio : {false, true}) {
        sql::abre(q, proprio ? sintegrasql::kItensNFe : sintegrasql::kItensCompras, periodo);
        l.itens[proprio].reserve(size_t(q.recordCount()));
        Colunas c(q);
        db::Field &documento = c.campo("DOCUMENTO");
        // The document's columns, read once for its items (they come one after another).
        ItemDoPeriodo anterior;
        std::optional<qlonglong> documentoAnterior;
        for (q.first(); !q.eof(); q.next()) {
            ItemDoPeriodo i;
            i.proprio = proprio;
            i.cfop = textoDe(c.campo("CFOP"));
            if (proprio) {
                const Cfop *cfop = cfopDe(i.cfop.valor, l.cfops);
                if (!cfop || (cfop->tipo != u"E" && cfop->tipo != u"S"))
                    continue;
            }
            if (documento.asInt64() == documentoAnterior) {
                i.participante = anterior.participante;
                i.data = anterior.data;
                i.modelo = anterior.modelo;
                i.serie = anterior.serie;
                i.numero = anterior.numero;
            } else {
                db::Field &participante = c.campo("PARTICIPANTE");
                if (!participante.isNull()) {
                    i.participante = participante.asInt64();
                    participantes.insert(participante.asInt64());
                }
                i.data = c.campo("DATA").asDate();
                i.modelo = textoDe(c.campo("MODELO"));
                i.serie = textoDe(c.campo("SERIE"));
                i.numero = textoDe(c.campo("NUMERO"));
                documentoAnterior = documento.asInt64();
                anterior = i;
            }
            i.cst = c.texto("CST");
            i.csosn = c.texto("CSOSN");
            i.item = c.campo("ITEM").asInteger();
            db::Field &produto = c.campo("PRODUTO");
            i.produto = produto.asString();
            if (!produto.isNull())
                l.produtos.insert(produto.asInt64());
            i.qtd = Decimal::de(c.campo("QTD"));
            if (proprio)
                i.valor = valorDaOperacao(c);
            else
                i.valor = Decimal::de(c.campo("VALOR"));
            i.desconto = Decimal::de(c.campo("DESCONTO"));
            i.base = Decimal::de(c.campo("BASE"));
            i.baseSt = Decimal::de(c.campo("BASE_ST"));
            i.valorSt = Decimal::de(c.campo("VALOR_ST"));
            i.icms = Decimal::de(c.campo("ICMS"));
            i.ipi = Decimal::de(c.campo(proprio ? "VALOR_IPI" : "IPI"));
            i.aliquota = Decimal::de(c.campo("ALIQUOTA"));
            l.itens[proprio].push_back(std::move(i));
        }
    }
    q.close();
    sql::LinhasPorDocumento pessoas(m_conexao, sintegrasql::kPessoas, QStringLiteral("CODIGO"));
    pessoas.le(QList<QVariant>(participantes.cbegin(), participantes.cend()));
    for (const qlonglong codigo : participantes)
        pessoas.percorre(codigo, [&](db::Query &p) {
            l.pessoas.insert(codigo, {true, p.fieldByName(QStringLiteral("CNPJ")).asString(),
                                      p.fieldByName(QStringLiteral("UF")).asString(),
                                      p.fieldByName(QStringLiteral("IE")).asString()});
        });
}

void TfrmSintegra::leMovimentos(Leitura &l, const QVariantMap &inventario)
{
    db::Query q(m_conexao);
    q.setReadOnly(true);
    // Each source's rows: entries add, exits subtract. An NF-e row is an entry or an exit by its
    // MOVIMENTO, and counts only when its CFOP is a registered code that moves stock.
    enum class Sentido { Entra, Sai, DaNota };
    const auto soma = [&](const QString &sql, Sentido sentido) {
        sql::abre(q, sql, inventario);
        Colunas c(q);
        db::Field &produto = c.campo("PRODUTO");
        db::Field &qtd = c.campo("QTD");
        db::Field *cfop = sentido == Sentido::DaNota ? &c.campo("CFOP") : nullptr;
        db::Field *movimento = sentido == Sentido::DaNota ? &c.campo("MOVIMENTO") : nullptr;
        for (q.first(); !q.eof(); q.next()) {
            if (produto.isNull())
                continue;
            if (cfop) {
                const Cfop *registrado = cfopDe(cfop->asString(), l.cfops);
                if (!registrado || registrado->movEs != u"S")
                    continue;
            }
            const qlonglong codigo = produto.asInt64();
            Decimal saldo = Decimal::de(qtd);
            if (sentido == Sentido::Sai || (movimento && movimento->asString() != u"E"))
                saldo.bruto = -saldo.bruto;
            auto it = l.saldos.find(codigo);
            if (it == l.saldos.end())
                l.saldos.insert(codigo, saldo);
            else
                it.value() += saldo;
        }
    };
    soma(sintegrasql::kMovimentosCompras, Sentido::Entra);
    soma(sintegrasql::kMovimentosNFCe, Sentido::Sai);
    soma(sintegrasql::kMovimentosNFe, Sentido::DaNota);
    // Every moved product is named in register 75.
    for (auto it = l.saldos.cbegin(); it != l.saldos.cend(); ++it)
        l.produtos.insert(it.key());
}

void TfrmSintegra::leProdutos(Leitura &l)
{
    if (l.produtos.isEmpty())
        return;
    const auto [primeiro, ultimo] = std::minmax_element(l.produtos.cbegin(), l.produtos.cend());
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sintegrasql::kProdutos, {{QStringLiteral("primeiro"), *primeiro}, {QStringLiteral("ultimo"), *ultimo}});
    Colunas c(q);
    db::Field &codigo = c.campo("CODIGO");
    for (q.first(); !q.eof(); q.next()) {
        const qlonglong chave = codigo.asInt64();
        if (!l.produtos.contains(chave))
            continue;
        l.cadastro.insert(chave, {textoDe(c.campo("DESCRICAO")), codigo.asString(), c.valor("PR_CUSTO"),
                                  c.texto("UNIDADE"), c.texto("NCM")});
    }
}

void TfrmSintegra::GerarRegistro50(const Leitura &l)
{
    // One line per document, CFOP and rate, in the order of the date, issuer, model, series,
    // number, CFOP and rate; the participant only parts two documents alike in all of these.
    std::vector<const ItemDoPeriodo *> itens;
    itens.reserve(l.itens[0].size() + l.itens[1].size());
    for (const auto &fonte : l.itens)
        for (const ItemDoPeriodo &i : fonte)
            itens.push_back(&i);
    const auto compara = [](const ItemDoPeriodo &a, const ItemDoPeriodo &b) {
        return primeiraDiferenca([&] { return comparaData(a.data, b.data); },
                                 [&] { return int(b.proprio) - int(a.proprio); },
                                 [&] { return comparaTexto(a.modelo, b.modelo); },
                                 [&] { return comparaTexto(a.serie, b.serie); },
                                 [&] { return comparaTexto(a.numero, b.numero); },
                                 [&] { return comparaTexto(a.cfop, b.cfop); },
                                 [&] { return a.aliquota.compara(b.aliquota); },
                                 [&] { return comparaParticipante(a.participante, b.participante); });
    };
    std::stable_sort(itens.begin(), itens.end(),
                     [&](const ItemDoPeriodo *a, const ItemDoPeriodo *b) { return compara(*a, *b) < 0; });
    for (size_t inicio = 0; inicio < itens.size();) {
        const ItemDoPeriodo &primeiro = *itens[inicio];
        Decimal total, base, icms, valorSt;
        size_t fim = inicio;
        for (; fim < itens.size() && compara(primeiro, *itens[fim]) == 0; ++fim) {
            const ItemDoPeriodo &i = *itens[fim];
            total += i.valor;
            base += i.base;
            icms += i.icms;
            valorSt += i.valorSt;
        }
        inicio = fim;
        const Pessoa pessoa = primeiro.participante ? l.pessoas.value(*primeiro.participante) : Pessoa();
        if (!pessoa.pessoa)
            throw base::Error(QStringLiteral("Registro 50 (%1): o %2 do documento não está cadastrado.")
                                  .arg(documentoDoItem(primeiro),
                                       primeiro.proprio ? QStringLiteral("cliente") : QStringLiteral("fornecedor")));
        // A purchase's total holds its ST; an NF-e's value of the operation holds it already.
        if (!primeiro.proprio)
            total += valorSt;
        Registro50 r;
        r.cnpj = pessoa.cnpj;
        r.ie = pessoa.ie;
        r.data = primeiro.data;
        r.uf = pessoa.uf;
        r.modelo = primeiro.modelo.valor;
        r.serie = primeiro.serie.valor;
        r.numero = primeiro.numero.valor;
        r.cfop = primeiro.cfop.valor;
        r.emitente = primeiro.emitente();
        r.total = total.moeda();
        r.base = base.moeda();
        r.icms = icms.moeda();
        r.aliquota = primeiro.aliquota.moeda();
        sintegra::colunasRegistro50(r, valorSt.moeda());
        Memo1 << linhaNomeada(r, &LinhaRegistro50, [&] { return documentoDoItem(primeiro); });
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
        Memo1 << linhaNomeada(r, &LinhaRegistro53, [&] { return documento(c); });
        ++m_contagem.r53;
    }
}

void TfrmSintegra::GerarRegistro54(const Leitura &l)
{
    // One line per item, by date, issuer, participant, model, series, number and item.
    std::vector<const ItemDoPeriodo *> itens;
    itens.reserve(l.itens[0].size() + l.itens[1].size());
    for (const auto &fonte : l.itens)
        for (const ItemDoPeriodo &i : fonte)
            itens.push_back(&i);
    std::stable_sort(itens.begin(), itens.end(), [](const ItemDoPeriodo *a, const ItemDoPeriodo *b) {
        return primeiraDiferenca([&] { return comparaData(a->data, b->data); },
                                 [&] { return int(b->proprio) - int(a->proprio); },
                                 [&] { return comparaParticipante(a->participante, b->participante); },
                                 [&] { return comparaTexto(a->modelo, b->modelo); },
                                 [&] { return comparaTexto(a->serie, b->serie); },
                                 [&] { return comparaTexto(a->numero, b->numero); },
                                 [&] { return a->item < b->item ? -1 : a->item > b->item ? 1 : 0; })
            < 0;
    });
    for (const ItemDoPeriodo *item : itens) {
        const ItemDoPeriodo &i = *item;
        const Pessoa pessoa = i.participante ? l.pessoas.value(*i.participante) : Pessoa();
        if (!pessoa.pessoa)
            throw base::Error(QStringLiteral("Registro 54 (%1): o %2 do documento não está cadastrado.")
                                  .arg(documentoDoItem(i), i.proprio ? QStringLiteral("cliente") : QStringLiteral("fornecedor")));
        Registro54 r;
        r.cnpj = pessoa.cnpj;
        r.modelo = i.modelo.valor;
        r.serie = i.serie.valor;
        r.numero = i.numero.valor;
        r.cfop = i.cfop.valor;
        r.cstIcms = i.cst;
        r.csosn = i.csosn;
        r.item = i.item;
        r.produto = i.produto;
        r.quantidade = i.qtd.moeda();
        r.desconto = i.desconto.moeda();
        r.base = i.base.moeda();
        r.baseSt = i.baseSt.moeda();
        r.ipi = i.ipi.moeda();
        r.aliquota = i.aliquota.moeda();
        // An NF-e's value of the operation holds its ST already.
        sintegra::colunasRegistro54(r, i.valor.moeda(), i.proprio ? base::Currency() : i.valorSt.moeda());
        Memo1 << linhaNomeada(r, &LinhaRegistro54, [&] { return documentoDoItem(i); });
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

void TfrmSintegra::GerarRegistro61R(db::Query &q, Leitura &l)
{
    Colunas c(q);
    db::Field &produto = c.campo("PRODUTO");
    for (q.first(); !q.eof(); q.next()) {
        // Register 75 names the products of these documents too.
        if (!produto.isNull())
            l.produtos.insert(produto.asInt64());
        Registro61R r;
        r.mesAno = QStringLiteral("%1%2").arg(c.campo("MES").asInteger(), 2, 10, QChar(u'0'))
                       .arg(c.campo("ANO").asInteger(), 4, 10, QChar(u'0'));
        r.produto = c.texto("PRODUTO");
        r.quantidade = c.valor("QTD");
        r.valor = c.valor("VALOR");
        r.base = c.valor("BASE");
        r.aliquota = c.valor("ALIQUOTA");
        Memo1 << linhaNomeada(r, &LinhaRegistro61R, [&] {
            return QStringLiteral("produto %1 em %2/%3").arg(r.produto, r.mesAno.left(2), r.mesAno.mid(2));
        });
        ++m_contagem.r61R;
    }
}

void TfrmSintegra::GerarRegistro74(const Leitura &l, const QList<qlonglong> &chaves, const QDate &dataInventario)
{
    // The products with a positive balance, by description and code.
    struct Saldo {
        const Produto *produto = nullptr;
        qlonglong chave = 0;
        base::Currency quantidade;
    };
    std::vector<Saldo> saldos;
    for (const qlonglong chave : chaves) {
        const auto saldo = l.saldos.constFind(chave);
        const auto produto = l.cadastro.constFind(chave);
        if (saldo == l.saldos.constEnd() || saldo->bruto <= 0 || produto == l.cadastro.constEnd())
            continue;
        saldos.push_back({&produto.value(), chave, saldo->moeda()});
    }
    std::stable_sort(saldos.begin(), saldos.end(), [](const Saldo &a, const Saldo &b) {
        const int d = comparaTexto(a.produto->descricao, b.produto->descricao);
        return d != 0 ? d < 0 : a.chave < b.chave;
    });
    for (const Saldo &s : saldos) {
        Registro74 r;
        r.produto = s.produto->codigo;
        r.data = dataInventario;
        r.quantidade = s.quantidade;
        // The stock's value: the balance at the product's cost.
        r.valor = (r.quantidade * s.produto->custo).round(2);
        r.ufProprietario = m_empresa.value(QStringLiteral("UF")).toString();
        Memo1 << linhaNomeada(r, &LinhaRegistro74, [&] { return QStringLiteral("produto %1").arg(r.produto); });
        ++m_contagem.r74;
    }
}

void TfrmSintegra::GerarRegistro75(const Leitura &l, const QList<qlonglong> &chaves, const QDate &inicio,
                                   const QDate &fim)
{
    for (const qlonglong chave : chaves) {
        const auto p = l.cadastro.constFind(chave);
        if (p == l.cadastro.constEnd())
            continue;
        Registro75 r;
        r.produto = p->codigo;
        r.ncm = p->ncm;
        r.descricao = p->descricao.valor;
        r.inicio = inicio;
        r.fim = fim;
        r.unidade = p->unidade;
        Memo1 << linhaNomeada(r, &LinhaRegistro75, [&] { return QStringLiteral("produto %1").arg(r.produto); });
        ++m_contagem.r75;
    }
}

void TfrmSintegra::GerarRegistro90()
{
    Memo1 << LinhaRegistro90(m_empresa.value(QStringLiteral("CNPJ")).toString(),
                             m_empresa.value(QStringLiteral("IE")).toString(), m_contagem);
}

} // namespace bookkeeping
