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
#include <cstring>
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
// copied as it is, without a conversion of its own. Four characters go at a time, their bits
// gathered rather than tested one by one (the file's ten megabytes are copied here); a line with
// any character past ASCII is converted again.
void acrescentaWindows1252(QByteArray &bytes, const QString &linha)
{
    const qsizetype inicio = bytes.size(), tamanho = linha.size();
    bytes.resize(inicio + tamanho);
    char *saida = bytes.data() + inicio;
    const QChar *entrada = linha.constData();
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the four characters are read as one little-endian word");
    quint64 bits = 0;
    qsizetype i = 0;
    for (; i + 4 <= tamanho; i += 4) {
        quint64 quatro;
        std::memcpy(&quatro, entrada + i, sizeof quatro);
        bits |= quatro;
        // The low byte of each of the four characters, side by side (little-endian).
        quatro &= 0x00FF00FF00FF00FFull;
        quatro = (quatro | quatro >> 8) & 0x0000FFFF0000FFFFull;
        const quint32 bytesDosQuatro = quint32(quatro | quatro >> 16);
        std::memcpy(saida + i, &bytesDosQuatro, sizeof bytesDosQuatro);
    }
    for (; i < tamanho; ++i) {
        bits |= entrada[i].unicode();
        saida[i] = char(entrada[i].unicode());
    }
    if (bits & 0xFF80FF80FF80FF80ull) {
        bytes.truncate(inicio);
        bytes += base::toWindows1252(linha, '?');
    }
}

QDate data(const QString &texto)
{
    return base::strToDateDef(texto, QDate());
}

using sintegra::comparaTexto;
using sintegra::comparaTextoRapido;
using sintegra::Decimal;
using sintegra::Texto;
using sintegra::textoDe;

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

// One item of the consumer documents (NFC-e and series-920 NF-e), as registers 61 and 61R read
// it: `valor61` is what register 61 sums (an NF-e's value of the operation), `valor61R` what
// register 61R sums (the item's own value).
struct ItemConsumidor {
    QDate data;
    int mes = 0; // year * 12 + month - 1 (register 61R's month), worked out once
    Texto modelo, serie;
    std::optional<qlonglong> numero, produto;
    Decimal qtd, valor61, valor61R, base, icms, aliquota;
};

// The columns of an item statement, found once per statement (a search by name for every field
// of every row would cost more than building the line); -1 where the statement has none.
struct ColunasItem {
    explicit ColunasItem(const db::RowReader &r)
    {
        const auto coluna = [&](const char *nome) { return r.findColumn(QString::fromLatin1(nome)); };
        documento = coluna("DOCUMENTO"), participante = coluna("PARTICIPANTE"), data = coluna("DATA");
        modelo = coluna("MODELO"), serie = coluna("SERIE"), numero = coluna("NUMERO"), cfop = coluna("CFOP");
        cst = coluna("CST"), csosn = coluna("CSOSN"), item = coluna("ITEM"), produto = coluna("PRODUTO");
        qtd = coluna("QTD"), desconto = coluna("DESCONTO"), base = coluna("BASE"), baseSt = coluna("BASE_ST");
        valorSt = coluna("VALOR_ST"), icms = coluna("ICMS"), aliquota = coluna("ALIQUOTA"), valor = coluna("VALOR");
        ipi = coluna("IPI"), eMedio = coluna("E_MEDIO"), ehFiscal = coluna("EHFISCAL"), movimento = coluna("MOVIMENTO");
        total = coluna("TOTAL"), valorIpi = coluna("VALOR_IPI"), seguro = coluna("SEGURO"), despesas = coluna("DESPESAS");
        frete = coluna("FRETE"), valorItem = coluna("VALOR_ITEM");
    }
    int documento, participante, data, modelo, serie, numero, cfop, cst, csosn, item, produto, qtd, desconto, base,
        baseSt, valorSt, icms, aliquota, valor, ipi, eMedio, ehFiscal, movimento, total, valorIpi, seguro, despesas,
        frete, valorItem;
};

std::optional<qlonglong> chaveDe(const db::RowReader &r, int coluna)
{
    if (r.isNull(coluna))
        return std::nullopt;
    return r.asScaled(coluna);
}

// An NF-e item's value of the operation: the product with its IPI, insurance, expenses, freight
// and ST, less its discount, a NULL amount read as 0 (the SPED staging reads the item the same way).
Decimal valorDaOperacao(const db::RowReader &r, const ColunasItem &c)
{
    Decimal valor = Decimal::de(r, c.total);
    for (const int parcela : {c.valorIpi, c.seguro, c.despesas, c.frete, c.valorSt})
        valor += Decimal::de(r, parcela);
    Decimal desconto = Decimal::de(r, c.desconto);
    desconto.bruto = -desconto.bruto;
    valor += desconto;
    return valor;
}

// A text that the engine's comparison finds equal to `valor` (blanks at the end do not count).
bool igual(const Texto &texto, const char *valor)
{
    return comparaTexto(texto, {QString::fromLatin1(valor), false}) == 0;
}

using Saldos = std::vector<std::pair<qlonglong, Decimal>>;

// A stock movement of a product: entries add, exits subtract (summed per product at the end).
void movimenta(Saldos &movimentos, qlonglong produto, Decimal qtd, bool entra)
{
    if (!entra)
        qtd.bruto = -qtd.bruto;
    movimentos.emplace_back(produto, qtd);
}

// Rows kept in blocks of their own: none moves as more come, and a block is one allocation.
template <class T>
class Lotes {
public:
    void push_back(T &&valor)
    {
        if (m_lotes.empty() || m_lotes.back().size() == kTamanho) {
            m_lotes.emplace_back();
            m_lotes.back().reserve(kTamanho);
        }
        m_lotes.back().push_back(std::move(valor));
        ++m_total;
    }
    size_t size() const { return m_total; }
    template <class F>
    void paraCada(F &&f) const
    {
        for (const std::vector<T> &lote : m_lotes)
            for (const T &valor : lote)
                f(valor);
    }

private:
    static constexpr size_t kTamanho = 1024;
    std::vector<std::vector<T>> m_lotes;
    size_t m_total = 0;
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

// What the generation reads once for registers 50, 54, 61, 61R, 74 and 75.
struct TfrmSintegra::Leitura {
    QHash<int, Cfop> cfops;
    // The purchases' items, then the NF-e's.
    std::array<Lotes<ItemDoPeriodo>, 2> itens;
    // The consumer documents' items of registers 61 and 61R: the NFC-e's, then the series-920 NF-e's.
    std::array<Lotes<ItemConsumidor>, 2> consumidor;
    QHash<qlonglong, Pessoa> pessoas;
    // Products named by the period's documents or moved up to the inventory date (register 75),
    // in the order of their codes once all are read; the stock movements up to the inventory
    // date, then the balance of each moved product (register 74) in that order.
    std::vector<qlonglong> produtos;
    Saldos movimentos, saldos;
    // The registration of those products, in the order of their codes.
    std::vector<std::pair<qlonglong, Produto>> cadastro;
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
    QVariantMap comInventario = periodo;
    comInventario.insert(QStringLiteral("data"), inventario);
    Leitura leitura;
    leitura.cfops = leCfops(m_conexao);
    leItensDoPeriodo(leitura, comInventario, inventario);
    GerarRegistro10(inicio, fim);
    GerarRegistro11();
    GerarRegistro50(leitura);
    db::Query q(m_conexao);
    q.setReadOnly(true);
    sql::abre(q, sintegrasql::kRegistro53, periodo);
    GerarRegistro53(q);
    q.close();
    GerarRegistro54(leitura);
    // The items are done with: their memory goes before the registers that follow take theirs.
    leitura.itens = {};
    leitura.pessoas = {};
    GerarRegistro61(leitura);
    GerarRegistro61R(leitura);
    leitura.consumidor = {};
    leMovimentos(leitura, comInventario);
    leProdutos(leitura);
    if (CheckBox1)
        GerarRegistro74(leitura, inventario);
    GerarRegistro75(leitura, inicio, fim);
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

void TfrmSintegra::leItensDoPeriodo(Leitura &l, const QVariantMap &parametros, const QDate &inventario)
{
    QSet<qlonglong> participantes;
    // The document's columns, read once for its items (they come one after another).
    struct Documento {
        std::optional<qlonglong> chave, participante;
        QDate data;
        Texto modelo, serie, numero;
        bool declarado = false; // registers 50 and 54 (the NF-e's also by the item's CFOP)
        bool serie920 = false;  // an NF-e of registers 61 and 61R
        bool estoque = false;   // moves the stock up to the inventory date
        bool entra = true;
    };
    // A text equal to the one before (a model, a series, a CFOP over and over) shares its string,
    // so that the registers' sorts find them alike at once and the items hold one copy.
    const auto partilha = [](Texto novo, const Texto &anterior) {
        return novo.nulo == anterior.nulo && novo.valor == anterior.valor ? anterior : novo;
    };
    struct {
        Texto modelo, serie, cfop, cst, csosn;
    } anterior, anteriorConsumidor;
    const auto documento = [&](const db::RowReader &r, const ColunasItem &c, Documento &d) {
        const qlonglong chave = r.asScaled(c.documento);
        if (d.chave == chave)
            return;
        d.chave = chave;
        d.participante = chaveDe(r, c.participante);
        d.data = r.asDate(c.data);
        d.modelo = partilha(textoDe(r, c.modelo), d.modelo);
        d.serie = partilha(textoDe(r, c.serie), d.serie);
        d.numero = textoDe(r, c.numero);
        d.serie920 = !d.serie.nulo && igual(d.serie, "920");
        if (c.ehFiscal >= 0) { // a purchase: model 55 but series 920 declared, the fiscal ones in the stock
            d.declarado = igual(d.modelo, "55") && !d.serie920;
            d.estoque = r.asString(c.ehFiscal) == u"S" && d.data <= inventario;
        } else {
            const QString movimento = r.asString(c.movimento);
            d.declarado = !d.serie920;
            d.estoque = (movimento == u"E" || movimento == u"S") && d.data <= inventario;
            d.entra = movimento == u"E";
        }
    };
    // An item of registers 50 and 54.
    const auto declara = [&](const db::RowReader &r, const ColunasItem &c, const Documento &d, Texto cfop, bool proprio) {
        ItemDoPeriodo i;
        i.proprio = proprio;
        i.cfop = anterior.cfop = partilha(std::move(cfop), anterior.cfop);
        i.participante = d.participante;
        if (d.participante)
            participantes.insert(*d.participante);
        i.data = d.data;
        i.modelo = d.modelo;
        i.serie = d.serie;
        i.numero = d.numero;
        anterior.cst = partilha({r.asString(c.cst), false}, anterior.cst);
        anterior.csosn = partilha({r.asString(c.csosn), false}, anterior.csosn);
        i.cst = anterior.cst.valor;
        i.csosn = anterior.csosn.valor;
        i.item = int(r.asScaled(c.item));
        i.produto = r.asString(c.produto);
        if (!r.isNull(c.produto))
            l.produtos.push_back(r.asScaled(c.produto));
        i.qtd = Decimal::de(r, c.qtd);
        i.valor = proprio ? valorDaOperacao(r, c) : Decimal::de(r, c.valor);
        i.desconto = Decimal::de(r, c.desconto);
        i.base = Decimal::de(r, c.base);
        i.baseSt = Decimal::de(r, c.baseSt);
        i.valorSt = Decimal::de(r, c.valorSt);
        i.icms = Decimal::de(r, c.icms);
        i.ipi = Decimal::de(r, proprio ? c.valorIpi : c.ipi);
        i.aliquota = Decimal::de(r, c.aliquota);
        l.itens[proprio].push_back(std::move(i));
    };
    // An item of registers 61 and 61R; `proprio` a series-920 NF-e.
    const auto consumidor = [&](const db::RowReader &r, const ColunasItem &c, bool proprio) {
        ItemConsumidor i;
        i.data = r.asDate(c.data);
        int ano = 0, mes = 0;
        i.data.getDate(&ano, &mes, nullptr);
        i.mes = ano * 12 + mes - 1;
        i.modelo = partilha(textoDe(r, c.modelo), anteriorConsumidor.modelo);
        i.serie = partilha(textoDe(r, c.serie), anteriorConsumidor.serie);
        anteriorConsumidor.modelo = i.modelo;
        anteriorConsumidor.serie = i.serie;
        i.numero = chaveDe(r, c.numero);
        i.produto = chaveDe(r, c.produto);
        i.qtd = Decimal::de(r, c.qtd);
        i.valor61 = proprio ? valorDaOperacao(r, c) : Decimal::de(r, c.total);
        i.valor61R = Decimal::de(r, proprio ? c.total : c.valorItem);
        i.base = Decimal::de(r, c.base);
        i.icms = Decimal::de(r, c.icms);
        i.aliquota = Decimal::de(r, c.aliquota);
        l.consumidor[proprio].push_back(std::move(i));
    };

    std::optional<ColunasItem> c;
    Documento d;
    m_conexao.forEachRow(sintegrasql::kItensCompras, parametros, [&](const db::RowReader &r) {
        if (!c)
            c.emplace(r);
        documento(r, *c, d);
        if (d.declarado)
            declara(r, *c, d, textoDe(r, c->cfop), false);
        if (d.estoque && !r.isNull(c->produto))
            movimenta(l.movimentos, r.asScaled(c->produto), Decimal::de(r, c->eMedio), true);
    });
    c.reset();
    d = {};
    m_conexao.forEachRow(sintegrasql::kItensNFe, parametros, [&](const db::RowReader &r) {
        if (!c)
            c.emplace(r);
        documento(r, *c, d);
        Texto cfop = textoDe(r, c->cfop);
        const Cfop *registrado = cfopDe(cfop.valor, l.cfops);
        // A row moves the stock only when its CFOP is a registered code that moves it.
        if (d.estoque && registrado && registrado->movEs == u"S" && !r.isNull(c->produto))
            movimenta(l.movimentos, r.asScaled(c->produto), Decimal::de(r, c->qtd), d.entra);
        if (d.serie920)
            consumidor(r, *c, true);
        else if (d.declarado && registrado && (registrado->tipo == u"E" || registrado->tipo == u"S"))
            declara(r, *c, d, std::move(cfop), true);
    });
    c.reset();
    m_conexao.forEachRow(sintegrasql::kItensNFCe, parametros, [&](const db::RowReader &r) {
        if (!c)
            c.emplace(r);
        consumidor(r, *c, false);
        if (r.asDate(c->data) <= inventario && !r.isNull(c->produto))
            movimenta(l.movimentos, r.asScaled(c->produto), Decimal::de(r, c->qtd), false);
    });

    sql::LinhasPorDocumento pessoas(m_conexao, sintegrasql::kPessoas, QStringLiteral("CODIGO"));
    pessoas.le(QList<QVariant>(participantes.cbegin(), participantes.cend()));
    for (const qlonglong codigo : participantes)
        pessoas.percorre(codigo, [&](db::Query &p) {
            l.pessoas.insert(codigo, {true, p.fieldByName(QStringLiteral("CNPJ")).asString(),
                                      p.fieldByName(QStringLiteral("UF")).asString(),
                                      p.fieldByName(QStringLiteral("IE")).asString()});
        });
}

void TfrmSintegra::leMovimentos(Leitura &l, const QVariantMap &parametros)
{
    // Each source's rows: entries add, exits subtract. An NF-e row is an entry or an exit by its
    // MOVIMENTO, and counts only when its CFOP is a registered code that moves stock.
    enum class Sentido { Entra, Sai, DaNota };
    const auto soma = [&](const QString &sql, Sentido sentido) {
        int produto = -1, qtd = -1, cfop = -1, movimento = -1;
        m_conexao.forEachRow(sql, parametros, [&](const db::RowReader &r) {
            if (produto < 0) {
                produto = r.column(QStringLiteral("PRODUTO"));
                qtd = r.column(QStringLiteral("QTD"));
                cfop = r.findColumn(QStringLiteral("CFOP"));
                movimento = r.findColumn(QStringLiteral("MOVIMENTO"));
            }
            if (r.isNull(produto))
                return;
            if (sentido == Sentido::DaNota) {
                const Cfop *registrado = cfopDe(r.asString(cfop), l.cfops);
                if (!registrado || registrado->movEs != u"S")
                    return;
            }
            const bool entra = sentido == Sentido::Entra || (sentido == Sentido::DaNota && r.asString(movimento) == u"E");
            movimenta(l.movimentos, r.asScaled(produto), Decimal::de(r, qtd), entra);
        });
    };
    soma(sintegrasql::kMovimentosCompras, Sentido::Entra);
    soma(sintegrasql::kMovimentosNFCe, Sentido::Sai);
    soma(sintegrasql::kMovimentosNFe, Sentido::DaNota);
    // Each product's balance (exact sums: their order does not matter); every moved product is
    // named in register 75.
    std::stable_sort(l.movimentos.begin(), l.movimentos.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[produto, qtd] : l.movimentos) {
        if (l.saldos.empty() || l.saldos.back().first != produto)
            l.saldos.emplace_back(produto, Decimal());
        l.saldos.back().second += qtd;
        l.produtos.push_back(produto);
    }
    l.movimentos = {};
    std::sort(l.produtos.begin(), l.produtos.end());
    l.produtos.erase(std::unique(l.produtos.begin(), l.produtos.end()), l.produtos.end());
}

void TfrmSintegra::leProdutos(Leitura &l)
{
    if (l.produtos.empty())
        return;
    const qlonglong *primeiro = &l.produtos.front(), *ultimo = &l.produtos.back();
    int codigo = -1, descricao = -1, custo = -1, unidade = -1, ncm = -1;
    m_conexao.forEachRow(sintegrasql::kProdutos, {{QStringLiteral("primeiro"), *primeiro}, {QStringLiteral("ultimo"), *ultimo}},
                         [&](const db::RowReader &r) {
                             if (codigo < 0) {
                                 codigo = r.column(QStringLiteral("CODIGO"));
                                 descricao = r.column(QStringLiteral("DESCRICAO"));
                                 custo = r.column(QStringLiteral("PR_CUSTO"));
                                 unidade = r.column(QStringLiteral("UNIDADE"));
                                 ncm = r.column(QStringLiteral("NCM"));
                             }
                             const qlonglong chave = r.asScaled(codigo);
                             if (!std::binary_search(l.produtos.cbegin(), l.produtos.cend(), chave))
                                 return;
                             l.cadastro.push_back({chave, {textoDe(r, descricao), r.asString(codigo),
                                                           Decimal::de(r, custo).moeda(), r.asString(unidade),
                                                           r.asString(ncm)}});
                         });
    std::sort(l.cadastro.begin(), l.cadastro.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

void TfrmSintegra::GerarRegistro50(const Leitura &l)
{
    // One line per document, CFOP and rate, in the order of the date, issuer, model, series,
    // number, CFOP and rate; the participant only parts two documents alike in all of these.
    std::vector<const ItemDoPeriodo *> itens;
    itens.reserve(l.itens[0].size() + l.itens[1].size());
    for (const auto &fonte : l.itens)
        fonte.paraCada([&](const ItemDoPeriodo &i) { itens.push_back(&i); });
    const auto compara = [](const ItemDoPeriodo &a, const ItemDoPeriodo &b) {
        return primeiraDiferenca([&] { return comparaData(a.data, b.data); },
                                 [&] { return int(b.proprio) - int(a.proprio); },
                                 [&] { return comparaTextoRapido(a.modelo, b.modelo); },
                                 [&] { return comparaTextoRapido(a.serie, b.serie); },
                                 [&] { return comparaTextoRapido(a.numero, b.numero); },
                                 [&] { return comparaTextoRapido(a.cfop, b.cfop); },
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
        fonte.paraCada([&](const ItemDoPeriodo &i) { itens.push_back(&i); });
    std::stable_sort(itens.begin(), itens.end(), [](const ItemDoPeriodo *a, const ItemDoPeriodo *b) {
        return primeiraDiferenca([&] { return comparaData(a->data, b->data); },
                                 [&] { return int(b->proprio) - int(a->proprio); },
                                 [&] { return comparaParticipante(a->participante, b->participante); },
                                 [&] { return comparaTextoRapido(a->modelo, b->modelo); },
                                 [&] { return comparaTextoRapido(a->serie, b->serie); },
                                 [&] { return comparaTextoRapido(a->numero, b->numero); },
                                 [&] { return a->item < b->item ? -1 : a->item > b->item ? 1 : 0; })
            < 0;
    });
    for (const ItemDoPeriodo *item : itens) {
        const ItemDoPeriodo &i = *item;
        const auto registrada = i.participante ? l.pessoas.constFind(*i.participante) : l.pessoas.constEnd();
        if (registrada == l.pessoas.constEnd() || !registrada->pessoa)
            throw base::Error(QStringLiteral("Registro 54 (%1): o %2 do documento não está cadastrado.")
                                  .arg(documentoDoItem(i), i.proprio ? QStringLiteral("cliente") : QStringLiteral("fornecedor")));
        Registro54 r;
        r.cnpj = registrada->cnpj;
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

void TfrmSintegra::GerarRegistro61(const Leitura &l)
{
    // One line per day, model, series and rate of each source, NFC-e first, in the order of the
    // day, model, series and rate.
    struct Grupo {
        const ItemConsumidor *primeiro = nullptr;
        std::optional<qlonglong> numeroInicial, numeroFinal;
        Decimal total, base, icms;
    };
    const auto compara = [](const ItemConsumidor &a, const ItemConsumidor &b) {
        return primeiraDiferenca([&] { return comparaData(a.data, b.data); },
                                 [&] { return comparaTextoRapido(a.modelo, b.modelo); },
                                 [&] { return comparaTextoRapido(a.serie, b.serie); },
                                 [&] { return a.aliquota.compara(b.aliquota); });
    };
    std::vector<Grupo> grupos;
    for (const auto &fonte : l.consumidor) {
        const size_t primeiroDaFonte = grupos.size();
        std::vector<const ItemConsumidor *> itens;
        itens.reserve(fonte.size());
        fonte.paraCada([&](const ItemConsumidor &i) { itens.push_back(&i); });
        std::stable_sort(itens.begin(), itens.end(),
                         [&](const ItemConsumidor *a, const ItemConsumidor *b) { return compara(*a, *b) < 0; });
        for (const ItemConsumidor *i : itens) {
            if (grupos.size() == primeiroDaFonte || compara(*grupos.back().primeiro, *i) != 0)
                grupos.push_back({i, {}, {}, {}, {}, {}});
            Grupo &g = grupos.back();
            if (i->numero) {
                g.numeroInicial = std::min(g.numeroInicial.value_or(*i->numero), *i->numero);
                g.numeroFinal = std::max(g.numeroFinal.value_or(*i->numero), *i->numero);
            }
            g.total += i->valor61;
            g.base += i->base;
            g.icms += i->icms;
        }
    }
    std::stable_sort(grupos.begin(), grupos.end(),
                     [&](const Grupo &a, const Grupo &b) { return compara(*a.primeiro, *b.primeiro) < 0; });
    for (const Grupo &g : grupos) {
        Registro61 r;
        r.emissao = g.primeiro->data;
        r.modelo = g.primeiro->modelo.valor;
        r.subserie = g.primeiro->serie.valor;
        r.documento = QStringLiteral("documentos modelo %1, série %2 de %3")
                          .arg(r.modelo.trimmed(), r.subserie.trimmed(), r.emissao.toString(QStringLiteral("dd/MM/yyyy")));
        r.numeroInicial = g.numeroInicial.value_or(0);
        r.numeroFinal = g.numeroFinal.value_or(0);
        r.total = g.total.moeda();
        r.base = g.base.moeda();
        r.icms = g.icms.moeda();
        r.aliquota = g.primeiro->aliquota.moeda();
        Memo1 << LinhaRegistro61(r);
        ++m_contagem.r61;
    }
}

void TfrmSintegra::GerarRegistro61R(Leitura &l)
{
    // One line per month, product and rate of both sources together, in that order.
    std::vector<const ItemConsumidor *> itens;
    for (const auto &fonte : l.consumidor)
        fonte.paraCada([&](const ItemConsumidor &i) { itens.push_back(&i); });
    const auto compara = [](const ItemConsumidor &a, const ItemConsumidor &b) {
        return primeiraDiferenca([&] { return a.mes - b.mes; },
                                 [&] { return comparaParticipante(a.produto, b.produto); },
                                 [&] { return a.aliquota.compara(b.aliquota); });
    };
    std::stable_sort(itens.begin(), itens.end(),
                     [&](const ItemConsumidor *a, const ItemConsumidor *b) { return compara(*a, *b) < 0; });
    for (size_t inicio = 0; inicio < itens.size();) {
        const ItemConsumidor &primeiro = *itens[inicio];
        Decimal qtd, valor, base;
        size_t fim = inicio;
        for (; fim < itens.size() && compara(primeiro, *itens[fim]) == 0; ++fim) {
            qtd += itens[fim]->qtd;
            valor += itens[fim]->valor61R;
            base += itens[fim]->base;
        }
        inicio = fim;
        // Register 75 names the products of these documents too.
        if (primeiro.produto)
            l.produtos.push_back(*primeiro.produto);
        Registro61R r;
        r.mesAno = QStringLiteral("%1%2").arg(primeiro.data.month(), 2, 10, QChar(u'0')).arg(primeiro.data.year(), 4, 10, QChar(u'0'));
        r.produto = primeiro.produto ? QString::number(*primeiro.produto) : QString();
        r.quantidade = qtd.moeda();
        r.valor = valor.moeda();
        r.base = base.moeda();
        r.aliquota = primeiro.aliquota.moeda();
        Memo1 << linhaNomeada(r, &LinhaRegistro61R, [&] {
            return QStringLiteral("produto %1 em %2/%3").arg(r.produto, r.mesAno.left(2), r.mesAno.mid(2));
        });
        ++m_contagem.r61R;
    }
}

void TfrmSintegra::GerarRegistro74(const Leitura &l, const QDate &dataInventario)
{
    // The products with a positive balance, by description and code.
    struct Saldo {
        const Produto *produto = nullptr;
        qlonglong chave = 0;
        base::Currency quantidade;
    };
    std::vector<Saldo> saldos;
    auto saldo = l.saldos.cbegin();
    for (const auto &[chave, produto] : l.cadastro) {
        while (saldo != l.saldos.cend() && saldo->first < chave)
            ++saldo;
        if (saldo == l.saldos.cend() || saldo->first != chave || saldo->second.bruto <= 0)
            continue;
        saldos.push_back({&produto, chave, saldo->second.moeda()});
    }
    const QString uf = m_empresa.value(QStringLiteral("UF")).toString();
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
        r.ufProprietario = uf;
        Memo1 << linhaNomeada(r, &LinhaRegistro74, [&] { return QStringLiteral("produto %1").arg(r.produto); });
        ++m_contagem.r74;
    }
}

void TfrmSintegra::GerarRegistro75(const Leitura &l, const QDate &inicio, const QDate &fim)
{
    for (const auto &[chave, p] : l.cadastro) {
        Registro75 r;
        r.produto = p.codigo;
        r.ncm = p.ncm;
        r.descricao = p.descricao.valor;
        r.inicio = inicio;
        r.fim = fim;
        r.unidade = p.unidade;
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
