// The NF-e editor's logic over NFE_MASTER, NFE_DETALHE and NFE_FATURA: every write bound, every
// multi-row change (an item with its stock move and the totals, a delete with the renumbering,
// the instalments) one transaction.
#include "fiscal/CadNFe.h"

#include "fiscal/ImpostosNFeDados.h"

#include "core/Dados.h"
#include "documents/model/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Endereco.h"

using namespace Qt::StringLiterals;

namespace fiscal {

namespace {

// The header columns the editor writes; the names are ours, never the user's.
const QStringList kColunasCabecalho = {
    u"NUMERO"_s, u"SERIE"_s, u"MODELO"_s, u"CNF"_s, u"SITUACAO"_s, u"DATA_EMISSAO"_s, u"DATA_SAIDA"_s, u"FKEMPRESA"_s,
    u"ID_EMITENTE"_s, u"ID_CLIENTE"_s, u"ID_TRANSPORTADOR"_s, u"FK_USUARIO"_s, u"FINALIDADE"_s, u"MOVIMENTO"_s,
    u"CONSUMIDOR_FINAL"_s, u"CFOP"_s, u"NPEDIDO"_s, u"INDPAG"_s, u"TPPAG"_s, u"TIPO_FRETE"_s, u"PLACA"_s, u"UFPLACA"_s,
    u"RNTC"_s, u"ESPECIE"_s, u"MARCA"_s, u"QVOL"_s, u"PESOL"_s, u"PESOB"_s, u"OBSFISCO"_s, u"OBSCONTRIBUINTE"_s,
    u"FRETE"_s, u"SEGURO"_s, u"OUTROS"_s, u"DESCONTO"_s};

struct CampoMoeda {
    const char *coluna;
    Currency ItemNFe::*membro;
};
struct CampoTexto {
    const char *coluna;
    QString ItemNFe::*membro;
};

const CampoMoeda kMoedas[] = {
    {"QTD", &ItemNFe::QTD}, {"PRECO", &ItemNFe::PRECO}, {"TOTAL", &ItemNFe::TOTAL}, {"FRETE", &ItemNFe::FRETE},
    {"SEGURO", &ItemNFe::SEGURO}, {"OUTROS", &ItemNFe::OUTROS}, {"DESCONTO", &ItemNFe::DESCONTO},
    {"BASE_ICMS", &ItemNFe::BASE_ICMS}, {"ALIQ_ICMS", &ItemNFe::ALIQ_ICMS}, {"VALOR_ICMS", &ItemNFe::VALOR_ICMS},
    {"BASE_ICMS_ST", &ItemNFe::BASE_ICMS_ST}, {"VALOR_ICMS_ST", &ItemNFe::VALOR_ICMS_ST}, {"BASE_IPI", &ItemNFe::BASE_IPI},
    {"ALIQ_IPI", &ItemNFe::ALIQ_IPI}, {"VALOR_IPI", &ItemNFe::VALOR_IPI}, {"BASE_PIS_ICMS", &ItemNFe::BASE_PIS_ICMS},
    {"ALIQ_PIS_ICMS", &ItemNFe::ALIQ_PIS_ICMS}, {"VALOR_PIS_ICMS", &ItemNFe::VALOR_PIS_ICMS},
    {"BASE_COFINS_ICMS", &ItemNFe::BASE_COFINS_ICMS}, {"ALIQ_COFINS_ICMS", &ItemNFe::ALIQ_COFINS_ICMS},
    {"VALOR_COFINS_ICMS", &ItemNFe::VALOR_COFINS_ICMS}, {"VBCUFDEST", &ItemNFe::VBCUFDEST}, {"VFCP", &ItemNFe::VFCP},
    {"PICMSUFDEST", &ItemNFe::PICMSUFDEST}, {"PICMSINTER", &ItemNFe::PICMSINTER}, {"PICMSINTERPART", &ItemNFe::PICMSINTERPART},
    {"VFCPUFDEST", &ItemNFe::VFCPUFDEST}, {"VICMSUFDEST", &ItemNFe::VICMSUFDEST}, {"VICMSUFREMET", &ItemNFe::VICMSUFREMET},
    {"VICMSDESON", &ItemNFe::VICMSDESON}, {"BASE_DESONERACAO", &ItemNFe::BASE_DESONERACAO},
    {"ALIQ_DESONERACAO", &ItemNFe::ALIQ_DESONERACAO}, {"TRIB_FED", &ItemNFe::TRIB_FED}, {"TRIB_IMP", &ItemNFe::TRIB_IMP},
    {"TRIB_EST", &ItemNFe::TRIB_EST}, {"TRIB_MUN", &ItemNFe::TRIB_MUN}};
const CampoTexto kTextos[] = {
    {"COD_BARRA", &ItemNFe::COD_BARRA}, {"NCM", &ItemNFe::NCM}, {"CFOP", &ItemNFe::CFOP}, {"CST", &ItemNFe::CST},
    {"CSOSN", &ItemNFe::CSOSN}, {"TIPO", &ItemNFe::TIPO}, {"UNIDADE", &ItemNFe::UNIDADE}, {"CST_IPI", &ItemNFe::CST_IPI},
    {"CST_PIS", &ItemNFe::CST_PIS}, {"CST_COFINS", &ItemNFe::CST_COFINS}};

QVariant moeda(const Currency &c) { return QVariant::fromValue(c); }

Currency comoMoeda(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    return v.isNull() ? Currency(0) : Currency::fromString(v.toString());
}

// One row of a bound statement by column name; empty when there is none.
QVariantMap linha(db::Connection &c, const QString &sql, const QVariantMap &params)
{
    db::Query q(c);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    QVariantMap r;
    if (q.isEmpty())
        return r;
    for (int i = 0; i < q.fieldCount(); ++i)
        r.insert(q.fieldNames().at(i).toUpper(), q.field(i).value());
    return r;
}

QVariant valor(db::Connection &c, const QString &sql, const QVariantMap &params)
{
    const QVariantMap r = linha(c, sql, params);
    return r.isEmpty() ? QVariant() : r.first();
}

} // namespace

TfrmCadNFe::TfrmCadNFe(core::TDados &dados) : m_dados(dados) {}

int TfrmCadNFe::empresa() const { return cabecalho.value(u"FKEMPRESA"_s, m_dados.idEmpresa).toInt(); }

void TfrmCadNFe::NovaNota()
{
    codigoNota = 0;
    cabecalho.clear();
    const int idEmpresa = m_dados.idEmpresa;
    db::Connection &c = m_dados.Conexao;
    const QVariantMap e = linha(c, u"select coalesce(NFE_SERIE, 1) as SERIE, coalesce(N_INICIAL_NFE, 1) as INICIAL "
                                     "from EMPRESA where CODIGO = :e"_s, {{u"e"_s, idEmpresa}});
    const int serie = e.value(u"SERIE"_s, 1).toInt();
    const int maior = valor(c, u"select coalesce(max(NUMERO), 0) from NFE_MASTER where SERIE = :s and FKEMPRESA = :e"_s,
                                   {{u"s"_s, serie}, {u"e"_s, idEmpresa}}).toInt();
    const int numero = maior != 0 ? maior + 1 : e.value(u"INICIAL"_s, 1).toInt();
    const QVariant padrao = valor(c, u"select TRANSPORTADOR_PADRAO from VENDAS_PARAMETROS where EMPRESA = :e"_s,
                                         {{u"e"_s, idEmpresa}});
    const QDate hoje = base::Clock::today();
    cabecalho = {{u"FKEMPRESA"_s, idEmpresa}, {u"SERIE"_s, serie}, {u"NUMERO"_s, numero}, {u"MODELO"_s, u"55"_s},
                 {u"CNF"_s, docfiscal::GerarCodigoAleatorioDFe(numero, 8)}, {u"SITUACAO"_s, u"1"_s},
                 {u"DATA_EMISSAO"_s, hoje}, {u"DATA_SAIDA"_s, hoje}, {u"FINALIDADE"_s, u"0"_s}, {u"MOVIMENTO"_s, u"S"_s},
                 {u"CONSUMIDOR_FINAL"_s, u"N"_s}, {u"INDPAG"_s, 0}, {u"TPPAG"_s, 0}, {u"TIPO_FRETE"_s, 0},
                 {u"ID_TRANSPORTADOR"_s, padrao}};
}

void TfrmCadNFe::Abre(int codigo)
{
    const QVariantMap nota = linha(m_dados.Conexao, u"select * from NFE_MASTER where CODIGO = :c"_s, {{u"c"_s, codigo}});
    if (nota.isEmpty())
        throw base::Error(u"NF-e não encontrada."_s);
    codigoNota = codigo;
    cabecalho.clear();
    for (const QString &coluna : kColunasCabecalho)
        cabecalho.insert(coluna, nota.value(coluna));
    m_gravada = false;
    const QVariantMap ref = linha(m_dados.Conexao, u"select first 1 CODIGO, REFERENCIA from NFE_REFERENCIA where FK_NFE = :n "
                                                   "order by CODIGO"_s,
                                  {{u"n"_s, codigo}});
    codigoReferencia = ref.value(u"CODIGO"_s).toInt();
    referencia = ref.value(u"REFERENCIA"_s).toString();
}

void TfrmCadNFe::SaiTransportador()
{
    const QVariantMap t = linha(m_dados.Conexao, u"select PLACA, UFPLACA, RNTC from TRANSPORTADORA where CODIGO = :c"_s,
                                {{u"c"_s, cabecalho.value(u"ID_TRANSPORTADOR"_s).toInt()}});
    if (!t.isEmpty()) {
        // The note keeps eight characters of RNTC where the carrier keeps ten: refuse rather than cut.
        const QString rntc = t.value(u"RNTC"_s).toString().trimmed();
        if (rntc.size() > 8)
            throw base::Error(u"O RNTC da transportadora (%1) tem mais de 8 caracteres; corrija o cadastro."_s.arg(rntc));
        cabecalho[u"PLACA"_s] = t.value(u"PLACA"_s);
        cabecalho[u"UFPLACA"_s] = t.value(u"UFPLACA"_s);
        cabecalho[u"RNTC"_s] = rntc;
    }
    SaiDestinatario();
}

EstadoTela TfrmCadNFe::AjustaTela() const
{
    const QString s = cabecalho.value(u"SITUACAO"_s).toString();
    EstadoTela e;
    e.editavel = s == u"1";
    e.gravar = e.editavel && !m_gravada;
    e.transmitir = s == u"7" || (e.editavel && m_gravada);
    e.imprimir = s == u"2" || s == u"7";
    return e;
}

void TfrmCadNFe::GravaReferencia(const QString &chave)
{
    if (codigoNota == 0 && !GravaCabecalho())
        return;
    referencia = chave.trimmed();
    db::Transaction t(m_dados.Conexao);
    if (codigoReferencia == 0)
        codigoReferencia = m_dados.InsereNumerado(u"NFE_REFERENCIA"_s, u"CODIGO"_s, [&](int c) {
            m_dados.Conexao.execSQL(u"insert into NFE_REFERENCIA (CODIGO, FK_NFE, REFERENCIA) values (:c, :n, :r)"_s,
                                    {{u"c"_s, c}, {u"n"_s, codigoNota}, {u"r"_s, referencia}});
        });
    else
        m_dados.Conexao.execSQL(u"update NFE_REFERENCIA set REFERENCIA = :r where CODIGO = :c"_s,
                                {{u"c"_s, codigoReferencia}, {u"r"_s, referencia}});
    t.commit();
}

QStringList TfrmCadNFe::Referencias() const
{
    db::Query q(m_dados.Conexao);
    q.setSql(u"select REFERENCIA from NFE_REFERENCIA where FK_NFE = :n order by CODIGO"_s);
    q.paramByName(u"n"_s).setAsInteger(codigoNota);
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.field(0).asString();
    return r;
}

bool TfrmCadNFe::CfopCombustivel(const QString &cfop)
{
    bool ok = false;
    const int c = cfop.trimmed().toInt(&ok);
    return ok && ((c >= 5652 && c <= 5667) || (c >= 6651 && c <= 6667) || c == 7651 || c == 7654 || c == 7667);
}

bool TfrmCadNFe::GravaCombustivel(int codigoItem, const QString &codigoAnp, const QString &descricaoAnp, const QString &uf)
{
    const QString codigo = codigoAnp.trimmed();
    if (codigo.isEmpty() || codigo.size() > 9 || docfiscal::SomenteNumeros(codigo) != codigo) {
        ui::dialogs().information(u"Informe o código ANP do produto (somente números, até 9 dígitos)."_s);
        return false;
    }
    if (!fiscalutil::ufValida(uf)) {
        ui::dialogs().information(u"Informe a UF de consumo do combustível."_s);
        return false;
    }
    db::Transaction t(m_dados.Conexao);
    m_dados.Conexao.execSQL(u"update NFE_DETALHE set COD_PROD_ANP_COMB = :c, DESC_ANP_COMB = :d, UF_CON_COMB = :u "
                            "where CODIGO = :i and FKNFE = :n"_s,
                            {{u"c"_s, codigo}, {u"d"_s, descricaoAnp.trimmed().left(95)}, {u"u"_s, uf},
                             {u"i"_s, codigoItem}, {u"n"_s, codigoNota}});
    t.commit();
    return true;
}

bool TfrmCadNFe::MostraCSOSN() const
{
    const int crt = valor(m_dados.Conexao, u"select coalesce(CRT, 0) from EMPRESA where CODIGO = :e"_s, {{u"e"_s, empresa()}}).toInt();
    return crt == 1 || crt == 4;
}

QString TfrmCadNFe::Titulo() const
{
    const int forma = valor(m_dados.Conexao, u"select coalesce(FORMAEMISSAO, 0) from VENDAS_PARAMETROS where EMPRESA = :e"_s,
                            {{u"e"_s, empresa()}}).toInt();
    return forma != 0 ? u"Emissão de NFe - EM CONTINGÊNCIA"_s : u"Emissão de NFe"_s;
}

bool TfrmCadNFe::PodeAlterarProduto() const
{
    if (m_dados.vLiberaProduto)
        return true;
    ui::dialogs().information(u"Usuário não tem permissão para alterar os dados cadastrais do produto!"_s);
    return false;
}

void TfrmCadNFe::SaiDestinatario()
{
    const QVariantMap pessoa = linha(m_dados.Conexao, u"select UF, CNPJ from PESSOA where CODIGO = :c"_s,
                                     {{u"c"_s, cabecalho.value(u"ID_CLIENTE"_s).toInt()}});
    if (pessoa.isEmpty())
        return;
    if (cabecalho.value(u"CFOP"_s).toString().trimmed().isEmpty()) {
        const QString uf = valor(m_dados.Conexao, u"select UF from EMPRESA where CODIGO = :e"_s, {{u"e"_s, empresa()}}).toString();
        cabecalho[u"CFOP"_s] = pessoa.value(u"UF"_s).toString() == uf ? u"5102"_s : u"6102"_s;
    }
    if (docfiscal::SomenteNumeros(pessoa.value(u"CNPJ"_s).toString()).size() == 11)
        cabecalho[u"CONSUMIDOR_FINAL"_s] = u"S"_s;
}

bool TfrmCadNFe::GravaCabecalho()
{
    db::Connection &c = m_dados.Conexao;
    if (cabecalho.value(u"CNF"_s).toInt() == 0)
        cabecalho[u"CNF"_s] = docfiscal::GerarCodigoAleatorioDFe(cabecalho.value(u"NUMERO"_s).toInt(), 8);
    cabecalho[u"FK_USUARIO"_s] = m_dados.idUsuario;
    cabecalho[u"ID_EMITENTE"_s] = empresa();
    if (codigoNota == 0) {
        const int outras = valor(c, u"select count(*) from NFE_MASTER where NUMERO = :n and FKEMPRESA = :e and SERIE = :s"_s,
                                        {{u"n"_s, cabecalho.value(u"NUMERO"_s)}, {u"e"_s, empresa()},
                                         {u"s"_s, cabecalho.value(u"SERIE"_s)}}).toInt();
        if (outras > 0) {
            ui::dialogs().information(u"Já existe nota com esta numeração!"_s);
            return false;
        }
    }
    QStringList colunas, valores, atribuicoes;
    QVariantMap params;
    for (auto it = cabecalho.begin(); it != cabecalho.end(); ++it) {
        if (!kColunasCabecalho.contains(it.key()))
            continue;
        colunas << it.key();
        valores << u":"_s + it.key();
        atribuicoes << it.key() + u" = :"_s + it.key();
        params.insert(it.key(), it.value());
    }
    db::Transaction t(c);
    if (codigoNota == 0) {
        codigoNota = m_dados.InsereNumerado(u"NFE_MASTER"_s, u"CODIGO"_s, [&](int chave) {
            QVariantMap p = params;
            p.insert(u"CODIGO"_s, chave);
            c.execSQL(u"insert into NFE_MASTER (CODIGO, %1) values (:CODIGO, %2)"_s.arg(colunas.join(u", "_s),
                                                                                         valores.join(u", "_s)),
                      p);
        });
    } else {
        params.insert(u"CODIGO"_s, codigoNota);
        c.execSQL(u"update NFE_MASTER set %1 where CODIGO = :CODIGO"_s.arg(atribuicoes.join(u", "_s)), params);
    }
    t.commit();
    return true;
}

std::vector<ItemNFe> TfrmCadNFe::Itens() const
{
    db::Query q(m_dados.Conexao);
    q.setSql(u"select * from NFE_DETALHE where FKNFE = :n order by ITEM"_s);
    q.paramByName(u"n"_s).setAsInteger(codigoNota);
    q.open();
    std::vector<ItemNFe> itens;
    for (; !q.eof(); q.next()) {
        ItemNFe i;
        i.CODIGO = q.fieldByName(u"CODIGO"_s).asInteger();
        i.ITEM = q.fieldByName(u"ITEM"_s).asInteger();
        i.ID_PRODUTO = q.fieldByName(u"ID_PRODUTO"_s).asInteger();
        for (const auto &m : kMoedas)
            i.*m.membro = q.fieldByName(QString::fromLatin1(m.coluna)).asCurrency();
        for (const auto &t : kTextos)
            i.*t.membro = q.fieldByName(QString::fromLatin1(t.coluna)).asString();
        itens.push_back(i);
    }
    return itens;
}

ContextoImpostos TfrmCadNFe::contexto() const
{
    return LeContextoImpostos(m_dados, empresa(), cabecalho.value(u"ID_CLIENTE"_s).toInt());
}

CabecalhoNFe TfrmCadNFe::cabecalhoImpostos(bool comSubtotal) const
{
    CabecalhoNFe c;
    c.CFOP = cabecalho.value(u"CFOP"_s).toString();
    c.CONSUMIDOR_FINAL = cabecalho.value(u"CONSUMIDOR_FINAL"_s).toString();
    c.FINALIDADE = cabecalho.value(u"FINALIDADE"_s).toString();
    c.DESCONTO = comoMoeda(cabecalho.value(u"DESCONTO"_s));
    c.SEGURO = comoMoeda(cabecalho.value(u"SEGURO"_s));
    c.OUTROS = comoMoeda(cabecalho.value(u"OUTROS"_s));
    c.FRETE = comoMoeda(cabecalho.value(u"FRETE"_s));
    if (comSubtotal)
        c.SUBTOTAL = comoMoeda(valor(m_dados.Conexao, u"select coalesce(sum(TOTAL), 0) from NFE_DETALHE where FKNFE = :n"_s,
                                 {{u"n"_s, codigoNota}}));
    return c;
}

ItemNFe TfrmCadNFe::NovoItem(int idProduto, const Currency &qtd) const
{
    ItemNFe item;
    item.ID_PRODUTO = idProduto;
    item.QTD = qtd;
    AplicaProduto(item, LeProdutoNFe(m_dados, idProduto), cabecalhoImpostos(), contexto());
    return item;
}

bool TfrmCadNFe::geraEstoque(const ItemNFe &item) const
{
    const QString gera = valor(m_dados.Conexao, u"select GERA_FI_ES from VENDAS_PARAMETROS where EMPRESA = :e"_s,
                                                    {{u"e"_s, empresa()}}).toString();
    const QString evenda = item.CODIGO == 0 ? QString()
                                            : valor(m_dados.Conexao, u"select EVENDA from NFE_DETALHE where CODIGO = :c"_s,
                                                                         {{u"c"_s, item.CODIGO}}).toString();
    const QString mov = cabecalho.value(u"MOVIMENTO"_s).toString();
    return gera == u"S" && (evenda.isEmpty() || evenda == u"N") && (mov == u"S" || mov == u"E");
}

// Outbound notes take goods out of stock, inbound ones bring them in; `devolve` undoes a move.
void TfrmCadNFe::moveEstoque(const ItemNFe &item, const Currency &quantidade, bool devolve)
{
    const bool saida = cabecalho.value(u"MOVIMENTO"_s).toString() == u"S";
    double q = quantidade.toDouble();
    if (saida != devolve)
        q = -q;
    m_dados.AtualizaEstoque(q, item.ID_PRODUTO);
}

void TfrmCadNFe::salvaItem(const ItemNFe &i, bool novo, bool moveuEstoque)
{
    QVariantMap p{{u"CODIGO"_s, i.CODIGO}, {u"FKNFE"_s, codigoNota}, {u"ITEM"_s, i.ITEM}, {u"ID_PRODUTO"_s, i.ID_PRODUTO}};
    QStringList colunas{u"FKNFE"_s, u"ITEM"_s, u"ID_PRODUTO"_s};
    for (const auto &m : kMoedas) {
        colunas << QString::fromLatin1(m.coluna);
        p.insert(QString::fromLatin1(m.coluna), moeda(i.*m.membro));
    }
    for (const auto &t : kTextos) {
        colunas << QString::fromLatin1(t.coluna);
        p.insert(QString::fromLatin1(t.coluna), i.*t.membro);
    }
    // NFE_DETALHE.TIPO holds one character of the product's kind ("R" for "REVENDA").
    p.insert(u"TIPO"_s, i.TIPO.left(1));
    p.insert(u"GERA_ES"_s, moveuEstoque ? u"S"_s : u"N"_s);
    colunas << u"GERA_ES"_s;
    QStringList valores, atribuicoes;
    for (const QString &c : colunas) {
        valores << u":"_s + c;
        atribuicoes << c + u" = :"_s + c;
    }
    if (novo)
        m_dados.Conexao.execSQL(u"insert into NFE_DETALHE (CODIGO, %1) values (:CODIGO, %2)"_s.arg(colunas.join(u", "_s),
                                                                                                   valores.join(u", "_s)),
                                p);
    else
        m_dados.Conexao.execSQL(u"update NFE_DETALHE set %1 where CODIGO = :CODIGO"_s.arg(atribuicoes.join(u", "_s)), p);
}

void TfrmCadNFe::GravaItem(ItemNFe &item)
{
    if (codigoNota == 0 && !GravaCabecalho())
        return;
    if (cabecalho.value(u"SITUACAO"_s).toString() != u"1")
        throw base::Error(u"A NF-e não está aberta para alteração."_s);
    if (item.QTD <= 0)
        throw base::Error(u"Informe a quantidade do item."_s);
    db::Transaction t(m_dados.Conexao);
    const bool novo = item.CODIGO == 0;
    RegraGravacaoItem(item, LeProdutoNFe(m_dados, item.ID_PRODUTO), cabecalhoImpostos(), contexto());
    const bool move = geraEstoque(item);
    if (move)
        moveEstoque(item, novo ? item.QTD : item.QTD - Currency::fromDouble(QuantidadeAnterior), false);
    if (novo) {
        item.ITEM = valor(m_dados.Conexao, u"select coalesce(max(ITEM), 0) + 1 from NFE_DETALHE where FKNFE = :n"_s,
                                               {{u"n"_s, codigoNota}}).toInt();
        item.CODIGO = m_dados.InsereNumerado(u"NFE_DETALHE"_s, u"CODIGO"_s, [&](int chave) {
            item.CODIGO = chave;
            salvaItem(item, true, move);
        });
    } else {
        salvaItem(item, false, move);
    }
    AtualizaTotais();
    cfopDosItens();
    t.commit();
    QuantidadeAnterior = 0;
}

// Unless the company keeps the header's CFOP ("N"), the header takes the CFOP most items carry.
void TfrmCadNFe::cfopDosItens()
{
    const QString puxa = valor(m_dados.Conexao, u"select PUXA_CFOP_PRODUTO from EMPRESA where CODIGO = :e"_s,
                               {{u"e"_s, empresa()}}).toString();
    if (puxa == u"N")
        return;
    const QString cfop = valor(m_dados.Conexao, u"select first 1 CFOP from NFE_DETALHE where FKNFE = :n group by CFOP "
                                                "order by count(*) desc"_s,
                               {{u"n"_s, codigoNota}}).toString();
    if (cfop.isEmpty() || cfop == cabecalho.value(u"CFOP"_s).toString())
        return;
    cabecalho[u"CFOP"_s] = cfop;
    m_dados.Conexao.execSQL(u"update NFE_MASTER set CFOP = :c where CODIGO = :n"_s, {{u"c"_s, cfop}, {u"n"_s, codigoNota}});
}

void TfrmCadNFe::AlteraQuantidade(int codigoItem, const Currency &qtd)
{
    for (ItemNFe item : Itens()) {
        if (item.CODIGO != codigoItem)
            continue;
        QuantidadeAnterior = item.QTD.toDouble();
        item.QTD = qtd;
        CalculaTotalItem(item);
        GravaItem(item);
        return;
    }
}

bool TfrmCadNFe::ExcluiItem(int codigoItem)
{
    const QString situacao = valor(m_dados.Conexao, u"select SITUACAO from NFE_MASTER where CODIGO = :c"_s,
                                                        {{u"c"_s, codigoNota}}).toString();
    if (situacao != u"1")
        return false;
    db::Transaction t(m_dados.Conexao);
    for (const ItemNFe &item : Itens())
        if (item.CODIGO == codigoItem && geraEstoque(item))
            moveEstoque(item, item.QTD, true);
    m_dados.Conexao.execSQL(u"delete from NFE_DETALHE where CODIGO = :c"_s, {{u"c"_s, codigoItem}});
    int n = 0;
    for (const ItemNFe &item : Itens())
        m_dados.Conexao.execSQL(u"update NFE_DETALHE set ITEM = :i where CODIGO = :c"_s, {{u"i"_s, ++n}, {u"c"_s, item.CODIGO}});
    AtualizaTotais();
    t.commit();
    return true;
}

// Header total ← sum of the item column, as AtualizaTotais sums them; summed by the database so
// a save does not read every item of a long note back.
const std::pair<const char *, const char *> kSomas[] = {
    {"SUBTOTAL", "TOTAL"}, {"BASE_IPI", "BASE_IPI"}, {"BASEICMS", "BASE_ICMS"}, {"BASE_ICMS_ST", "BASE_ICMS_ST"},
    {"BASEICMSPIS", "BASE_PIS_ICMS"}, {"BASEICMSCOF", "BASE_COFINS_ICMS"}, {"TOTAL_IPI", "VALOR_IPI"},
    {"TOTALICMS", "VALOR_ICMS"}, {"VALOR_ICMS_ST", "VALOR_ICMS_ST"}, {"TOTALICMSPIS", "VALOR_PIS_ICMS"},
    {"TOTALICMSCOFINS", "VALOR_COFINS_ICMS"}, {"TOTAL_DESONERACAO", "VICMSDESON"}, {"VFCPUFDEST", "VFCPUFDEST"},
    {"VICMSUFDEST", "VICMSUFDEST"}, {"VICMSUFREMET", "VICMSUFREMET"}, {"TRIB_MUN", "TRIB_MUN"}, {"TRIB_IMP", "TRIB_IMP"},
    {"TRIB_EST", "TRIB_EST"}, {"TRIB_FED", "TRIB_FED"}};

void TfrmCadNFe::AtualizaTotais()
{
    QStringList somas, atribuicoes;
    for (const auto &[cabecalhoColuna, itemColuna] : kSomas) {
        somas << u"coalesce(sum(%1), 0) as %2"_s.arg(QLatin1String(itemColuna), QLatin1String(cabecalhoColuna));
        atribuicoes << u"%1 = :%1"_s.arg(QLatin1String(cabecalhoColuna));
    }
    QVariantMap p = linha(m_dados.Conexao, u"select %1 from NFE_DETALHE where FKNFE = :n"_s.arg(somas.join(u", "_s)),
                          {{u"n"_s, codigoNota}});
    const auto soma = [&](const char *c) { return comoMoeda(p.value(QLatin1String(c))); };
    const CabecalhoNFe c = cabecalhoImpostos();
    // TOTAL as AtualizaTotais defines it, with the header's own typed costs.
    const Currency total = soma("SUBTOTAL") + soma("TOTAL_IPI") + c.FRETE + c.OUTROS + c.SEGURO + soma("VALOR_ICMS_ST")
                           - c.DESCONTO - soma("TOTAL_DESONERACAO");
    p.insert(u"TOTAL"_s, moeda(total));
    p.insert(u"CODIGO"_s, codigoNota);
    m_dados.Conexao.execSQL(u"update NFE_MASTER set %1, TOTAL = :TOTAL where CODIGO = :CODIGO"_s.arg(atribuicoes.join(u", "_s)),
                            p);
}

bool TfrmCadNFe::Gravar()
{
    if (Itens().empty()) {
        ui::dialogs().information(u"Informe os itens da NF-e"_s);
        return false;
    }
    if (cabecalho.value(u"FINALIDADE"_s).toString() != u"0" && referencia.trimmed().isEmpty()) {
        ui::dialogs().information(u"Informe a chave referenciada"_s);
        return false;
    }
    if (!rateia())
        return false;
    m_gravada = true;
    return true;
}

bool TfrmCadNFe::rateia()
{
    std::vector<ItemNFe> itens = Itens();
    std::vector<ProdutoNFe> produtos;
    for (const ItemNFe &i : itens)
        produtos.push_back(LeProdutoNFe(m_dados, i.ID_PRODUTO));
    const CabecalhoNFe c = cabecalhoImpostos(true);
    try {
        RateiaValores(itens, produtos, c, contexto());
    } catch (const base::Error &e) {
        ui::dialogs().information(QString::fromUtf8(e.what()));
        return false;
    }
    db::Transaction t(m_dados.Conexao);
    // The spread changes no quantity: no stock moves, GERA_ES as the item's last save left it.
    for (const ItemNFe &i : itens)
        salvaItem(i, false, geraEstoque(i));
    AtualizaTotais();
    t.commit();
    return true;
}

bool TfrmCadNFe::GerarParcelas(int n)
{
    if (cabecalho.value(u"INDPAG"_s).toInt() == 0)
        return false;
    if (n < 1) {
        ui::dialogs().information(u"Informe o número de parcelas (1 ou mais)."_s);
        return false;
    }
    if (!rateia())
        return false;
    const Currency total = comoMoeda(valor(m_dados.Conexao, u"select TOTAL from NFE_MASTER where CODIGO = :c"_s,
                                                                 {{u"c"_s, codigoNota}}));
    const std::vector<Currency> valores = ValoresParcelas(total, n);
    db::Transaction t(m_dados.Conexao);
    m_dados.Conexao.execSQL(u"delete from NFE_FATURA where FKNFE = :n"_s, {{u"n"_s, codigoNota}});
    for (int i = 1; i <= n; ++i)
        m_dados.InsereNumerado(u"NFE_FATURA"_s, u"CODIGO"_s, [&](int chave) {
            m_dados.Conexao.execSQL(u"insert into NFE_FATURA (CODIGO, FKNFE, FKEMPRESA, NUMERO, DATA_VENCIMENTO, VALOR) values "
                                    "(:c, :n, :e, :num, :v, :valor)"_s,
                                    {{u"c"_s, chave}, {u"n"_s, codigoNota}, {u"e"_s, empresa()},
                                     {u"num"_s, QString::number(i).rightJustified(3, u'0')},
                                     {u"v"_s, base::Clock::today().addDays(30 * i)}, {u"valor"_s, moeda(valores[size_t(i - 1)])}});
        });
    t.commit();
    return true;
}

} // namespace fiscal
