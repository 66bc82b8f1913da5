// Filling the NF-e model from the note's rows: each group from its own statement, every value
// bound, codes checked against the layout's lists before they reach the model.
#include "fiscal/PreencheNFe.h"

#include "core/Dados.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/nfe/NotasFiscais.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/Query.h"
#include "platform/fiscalutil/Documento.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <memory>

using namespace dfe;

using namespace Qt::StringLiterals;

namespace fiscal {

namespace {

using base::Currency;
using namespace docfiscal;

// One statement with bound values, read by column name.
class Linhas {
public:
    // Opens the statement at once and leaves the cursor on the first row, so a one-row table is
    // read without a loop. Each key of `params` has to be a parameter name in `sql`.
    Linhas(core::TDados &dados, const QString &sql, const QVariantMap &params) : m_q(dados.Conexao)
    {
        m_q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            m_q.paramByName(it.key()).setValue(it.value());
        m_q.open();
    }
    bool vazio() const { return m_q.isEmpty(); }
    bool fim() const { return m_q.eof(); }
    void proximo() { m_q.next(); }
    // Values that stand for the stored ones (the header as the screen holds it).
    void sobrepoe(const QVariantMap &valores) { m_sobre = valores; }
    // A replaced value wins over the column, under exactly the key the caller asks for, and would
    // do so on each row; that suits a one-row header. An entry that holds a null still replaces
    // the column, with empty text.
    QString s(const QString &c)
    {
        const auto v = m_sobre.constFind(c);
        return v != m_sobre.cend() ? textoDe(*v) : m_q.fieldByName(c).asString();
    }
    // A replaced value that already is a Currency is used as it is; others go through their text,
    // where blank counts as 0, as an empty box on the screen would give.
    Currency c(const QString &c)
    {
        const auto v = m_sobre.constFind(c);
        if (v == m_sobre.cend())
            return m_q.fieldByName(c).asCurrency();
        if (v->metaType() == QMetaType::fromType<Currency>())
            return v->value<Currency>();
        const QString t = textoDe(*v).trimmed();
        return t.isEmpty() ? Currency(0) : Currency::fromString(t);
    }
    // A replaced value that is blank or not a whole number gives 0, since toInt() reports failure
    // that way.
    int i(const QString &c)
    {
        const auto v = m_sobre.constFind(c);
        return v != m_sobre.cend() ? textoDe(*v).trimmed().toInt() : m_q.fieldByName(c).asInteger();
    }
    // A bare date becomes the start of that day, so that date boxes and stored timestamps are read
    // alike.
    QDateTime d(const QString &c)
    {
        const auto v = m_sobre.constFind(c);
        if (v == m_sobre.cend())
            return m_q.fieldByName(c).asDateTime();
        return v->metaType() == QMetaType::fromType<QDate>() ? v->toDate().startOfDay() : v->toDateTime();
    }

private:
    // Currency is a type of this program, for which QVariant has no built-in text form, so it is
    // converted by its own method.
    static QString textoDe(const QVariant &v)
    {
        return v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toString() : v.toString();
    }
    db::Query m_q;
    QVariantMap m_sobre;
};

QString digitos(const QString &texto) { return SomenteNumeros(texto); }

// A CNPJ or CPF as the registry issues it: the letters of an alphanumeric CNPJ stay.
QString documento(const QString &texto) { return fiscalutil::documentoSemPontuacao(texto); }

// The result is a number, so leading zeros go: "01310-100" gives 1310100. Text without digits, or
// with more than an int holds, gives 0.
int numero(const QString &texto) { return digitos(texto).toInt(); }

// Compares exactly, with no trimming or case folding; the callers pass trimmed codes.
bool umDe(const QString &v, std::initializer_list<const char *> lista)
{
    for (const char *x : lista)
        if (v == QLatin1String(x))
            return true;
    return false;
}

// Being noreturn, it lets the callers go on after a failed check as if the code were valid. The
// last two arguments are put in with one arg() call, so a "%1" inside a bad code is not taken for
// a placeholder.
[[noreturn]] void recusa(int item, const QString &campo, const QString &codigo)
{
    throw base::Error(u"Item %1 da NF-e: %2 \"%3\" não é aceito na NF-e. Corrija o item antes de transmitir."_s
                          .arg(item)
                          .arg(campo, codigo));
}

// Everything the filling reads, kept while the document is built.
struct Fonte {
    core::TDados &dados;
    // The filling functions use these without a null check, so PreencheNFe creates all five before
    // calling the first. A row that was not found is still an object, one whose vazio() is true.
    std::unique_ptr<Linhas> nota{}, empresa{}, param{}, cliente{}, transp{};
    // Replaced by the company's CRT before any group is filled; 1 and 4 lead to CSOSN, other
    // values to CST.
    int crt = 3;
    // Empty when the customer row was not found.
    QString ufCliente{};
};

void preencheIde(Fonte &f, TNFe &nfe, const QString &numeroNota)
{
    Linhas &n = *f.nota;
    Linhas &p = *f.param;
    Linhas cfop(f.dados, u"select DESCRICAO from CFOP where CODIGO = :c"_s, {{u"c"_s, n.s(u"CFOP"_s)}});
    nfe.infNFe.Versao = 4.00; // the layout in force, the one the schemas check
    TIde &ide = nfe.Ide;
    ide.natOp = cfop.vazio() ? QString() : cfop.s(u"DESCRICAO"_s).left(30);
    ide.indFinal = n.s(u"CONSUMIDOR_FINAL"_s) == u"S" ? cfConsumidorFinal : cfNao;
    ide.indPres = pcPresencial;
    ide.modelo = 55;
    ide.serie = n.i(u"SERIE"_s);
    ide.nNF = numeroNota.toInt();
    ide.cNF = n.i(u"CNF"_s);
    ide.dEmi = n.d(u"DATA_EMISSAO"_s);
    ide.dSaiEnt = n.d(u"DATA_SAIDA"_s);
    ide.hSaiEnt = base::Clock::now();
    ide.tpNF = n.s(u"MOVIMENTO"_s) == u"S" ? tnSaida : tnEntrada;
    const int forma = p.i(u"FORMAEMISSAO"_s);
    // The setting is the enum's position, counted from 0, not the layout's code. The range test
    // keeps a stray number from being cast to a value the enum lacks; the same guard stands before
    // the other casts in this file.
    ide.tpEmis = forma >= 0 && forma <= int(teOffLine) ? TpcnTipoEmissao(forma) : teNormal;
    // Only 0 means production; whatever else is stored sends the note to the test environment.
    ide.tpAmb = p.i(u"AMBIENTE"_s) == 0 ? taProducao : taHomologacao;
    ide.verProc = u"1.0"_s;
    ide.cUF = f.empresa->i(u"ID_UF"_s);
    ide.cMunFG = f.empresa->i(u"ID_CIDADE"_s);
    // Compares states only: a company in SP selling to RJ is interstate, to SP internal.
    ide.idDest = f.ufCliente != f.empresa->s(u"UF"_s) ? doInterestadual : doInterna;
    const int finalidade = n.i(u"FINALIDADE"_s);
    // FINALIDADE counts from 0 while the layout's finNFe counts from 1: a stored 3 is the layout's
    // 4, the return note. The tests against 1 and 3 in this file use the stored numbering.
    ide.finNFe = finalidade >= 0 && finalidade <= 3 ? TpcnFinalidadeNFe(finalidade) : fnNormal;
    // Any mode other than 0 is a contingency, for which the layout asks for a start time and a
    // justification.
    if (forma != 0) {
        ide.dhCont = QDateTime(base::Clock::today(), QTime(0, 0));
        ide.xJust = n.s(u"MOTIVO_CONTIGENCIA"_s);
    }
    const QString cfopNota = n.s(u"CFOP"_s);
    // These notes point to an earlier document: the two CFOPs cover sales already recorded on a
    // coupon, 1 is a complementary note and 3 a return. For other notes the stored references are
    // not read.
    if (cfopNota == u"5929" || cfopNota == u"6929" || finalidade == 1 || finalidade == 3) {
        Linhas r(f.dados, u"select REFERENCIA from NFE_REFERENCIA where FK_NFE = :n order by CODIGO"_s,
                 {{u"n"_s, n.i(u"CODIGO"_s)}});
        for (; !r.fim(); r.proximo())
            ide.NFref.New()->refNFe = r.s(u"REFERENCIA"_s);
    }
    ide.tpImp = tiRetrato;
}

void preencheEmit(Fonte &f, TNFe &nfe)
{
    Linhas &e = *f.empresa;
    TEmit &emitente = nfe.Emit;
    const QString cnpj = documento(e.s(u"CNPJ"_s));
    emitente.CNPJCPF = cnpj == u"00000000000000" ? u"00000000000"_s : cnpj;
    emitente.IE = digitos(e.s(u"IE"_s));
    emitente.xNome = e.s(u"RAZAO"_s);
    emitente.xFant = e.s(u"FANTASIA"_s);
    TEndereco &end = emitente.EnderEmit;
    end.fone = e.s(u"FONE"_s);
    end.CEP = numero(e.s(u"CEP"_s));
    end.xLgr = e.s(u"ENDERECO"_s);
    end.nro = e.s(u"NUMERO"_s);
    end.xCpl = e.s(u"COMPLEMENTO"_s);
    end.xBairro = e.s(u"BAIRRO"_s);
    end.cMun = e.i(u"ID_CIDADE"_s);
    end.xMun = e.s(u"CIDADE"_s);
    end.UF = e.s(u"UF"_s);
    end.cPais = 1058;
    end.xPais = u"BRASIL"_s;
    emitente.IEST.clear();
    emitente.IM = e.s(u"IM"_s);
    emitente.CNAE = digitos(e.s(u"CNAE"_s));
    // CRT 1 to 4 become enum positions 0 to 3, so a stored 3 is cast from 2. Outside that range
    // the model keeps its initial value.
    if (f.crt >= 1 && f.crt <= 4)
        emitente.CRT = TpcnCRT(f.crt - 1);
}

void preencheDest(Fonte &f, TNFe &nfe)
{
    // Without a customer row the recipient group stays as the model created it.
    if (f.cliente->vazio())
        return;
    Linhas &c = *f.cliente;
    TDest &dest = nfe.Dest;
    dest.CNPJCPF = documento(c.s(u"CNPJ"_s));
    dest.ISUF.clear();
    dest.xNome = c.s(u"RAZAO"_s);
    // ISENTO is a three-way code and not a flag: "0" is a taxpayer, "1" exempt, "2" not a
    // taxpayer, who gets no IE. With any other text both the indicator and the IE stay at their
    // initial values.
    const QString isento = c.s(u"ISENTO"_s).trimmed();
    if (isento == u"0") {
        dest.indIEDest = inContribuinte;
        dest.IE = digitos(c.s(u"IE"_s));
    } else if (isento == u"1") {
        dest.indIEDest = inIsento;
        dest.IE = digitos(c.s(u"IE"_s));
    } else if (isento == u"2") {
        dest.indIEDest = inNaoContribuinte;
        dest.IE.clear();
    }
    TEndereco &end = dest.EnderDest;
    end.fone = digitos(c.s(u"FONE1"_s));
    end.CEP = numero(c.s(u"CEP"_s));
    end.xLgr = c.s(u"ENDERECO"_s);
    end.nro = c.s(u"NUMERO"_s);
    end.xCpl.clear();
    end.xBairro = c.s(u"BAIRRO"_s);
    end.cMun = c.i(u"CODMUN"_s);
    end.xMun = c.s(u"MUNICIPIO"_s);
    end.UF = c.s(u"UF"_s);
    end.cPais = 1058;
    end.xPais = u"BRASIL"_s;
}

// Fills the ICMS group from the item row, with origin, MVA and FCP from the product.
// `marcaCsosn202` is only ever set here, not cleared, so one such item marks the whole note.
void preencheIcms(Fonte &f, Linhas &i, Linhas &prod, TICMS &icms, int item, bool &marcaCsosn202)
{
    icms.modBC = dbiValorOperacao;
    icms.modBCST = dbisMargemValorAgregado;
    if (i.c(u"VICMSDESON"_s) > 0) {
        icms.vICMSDeson = i.c(u"VICMSDESON"_s);
        // The reason is a position in the enum. One out of range is left out, while the exempted
        // amount still goes in.
        const int motivo = i.i(u"MOTDESICMS"_s);
        if (motivo >= 0 && motivo <= int(mdiSolicitadoFisco))
            icms.motDesICMS = TpcnMotivoDesoneracaoICMS(motivo);
    }
    // The origin comes from the product and not from the first digit of the item's CST, as it does
    // for the CF-e. A missing product or an origin outside 0 to 8 counts as national.
    const int origem = prod.vazio() ? 0 : prod.i(u"ORIGEM"_s);
    icms.orig = origem >= 0 && origem <= 8 ? TpcnOrigemMercadoria(origem) : oeNacional;
    bool ok = false;
    if (f.crt != 1 && f.crt != 4) {
        // The first character of the stored CST is the origin, so "060" gives "60". A CST stored
        // without it would lose its first digit here: "60" would give "0", which is refused.
        const QString cst = i.s(u"CST"_s).trimmed().mid(1, 2);
        icms.CST = StrToCSTIcms(ok, cst);
        // Both tests have to pass: a code the converter knows but the list lacks is refused too.
        // The message shows the column as stored, origin included, so the user can find it on the
        // item.
        if (!ok || !umDe(cst, {"00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90"}))
            recusa(item, u"CST do ICMS"_s, i.s(u"CST"_s));
    } else {
        const QString csosn = i.s(u"CSOSN"_s).trimmed();
        icms.CSOSN = StrToCSOSNIcms(ok, csosn);
        if (!ok || !umDe(csosn, {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}))
            recusa(item, u"CSOSN"_s, csosn);
    }
    // Without a rate the base and the amount stay out as well, even if the row stores them.
    if (i.c(u"ALIQ_ICMS"_s) > 0) {
        icms.vBC = i.c(u"BASE_ICMS"_s);
        icms.pICMS = i.c(u"ALIQ_ICMS"_s);
        icms.vICMS = i.c(u"VALOR_ICMS"_s);
    }
    if (i.c(u"BASE_ICMS_ST"_s) > 0) {
        icms.pMVAST = prod.vazio() ? Currency(0) : prod.c(u"MVA"_s);
        // The same base and amount feed both the charged and the retained ST fields.
        icms.vBCST = icms.vBCSTRet = i.c(u"BASE_ICMS_ST"_s);
        // The rate the value was computed with: the destination's internal rate.
        icms.pICMSST = f.dados.BuscaIcms(QString(), f.ufCliente, f.ufCliente);
        icms.vICMSST = icms.vICMSSTRet = i.c(u"VALOR_ICMS_ST"_s);
        // The consumer's full rate is the item's ICMS rate plus the product's FCP: 18 and 2 give
        // 20.
        icms.pST = i.c(u"ALIQ_ICMS"_s) + (prod.vazio() ? Currency(0) : prod.c(u"FCP"_s));
    }
    // Has to come after the rate block above, whose figures it takes back; the ST figures stay.
    // Through the flag, preencheTotais also zeroes the note's own ICMS base and amount.
    if (icms.CSOSN == csosn202) {
        icms.vBC = icms.pICMS = icms.vICMS = 0;
        marcaCsosn202 = true;
    }
}

// The PIS or COFINS situation of the item: 01 to 09, 49 or 99, anything else refuses the note.
template <typename Conversor>
auto situacaoPisCofins(Linhas &i, const QString &coluna, const QString &nome, int item, Conversor converte)
{
    bool ok = false;
    const QString cst = i.s(coluna).trimmed();
    const auto valor = converte(ok, cst);
    // The list is the real limit: a code the converter accepts, but which is not among these,
    // still refuses the item.
    if (!ok || !umDe(cst, {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "99"}))
        recusa(item, nome, cst);
    return valor;
}

void preencheTributos(Linhas &i, TImposto &imp, int item)
{
    bool ok = false;
    const QString cstIpi = i.s(u"CST_IPI"_s).trimmed();
    // The IPI code is checked even when the item has no IPI rate, and by the converter alone,
    // without a list like those for ICMS and PIS.
    imp.IPI.CST = StrToCSTIpi(ok, cstIpi);
    if (!ok)
        recusa(item, u"CST do IPI"_s, cstIpi);
    imp.IPI.clEnq = u"999"_s;
    if (i.c(u"ALIQ_IPI"_s) > 0) {
        imp.IPI.vBC = i.c(u"BASE_IPI"_s);
        imp.IPI.qUnid = i.c(u"QTD"_s);
        imp.IPI.vUnid = i.c(u"PRECO"_s);
        imp.IPI.pIPI = i.c(u"ALIQ_IPI"_s);
        imp.IPI.vIPI = i.c(u"VALOR_IPI"_s);
    }
    // Base, rate and amount of PIS and COFINS are copied whatever the situation and with the rate
    // as a percentage: 1.65 stays 1.65.
    imp.PIS.CST = situacaoPisCofins(i, u"CST_PIS"_s, u"CST do PIS"_s, item, StrToCSTPis);
    imp.PIS.vBC = i.c(u"BASE_PIS_ICMS"_s);
    imp.PIS.pPIS = i.c(u"ALIQ_PIS_ICMS"_s);
    imp.PIS.vPIS = i.c(u"VALOR_PIS_ICMS"_s);
    imp.COFINS.CST = situacaoPisCofins(i, u"CST_COFINS"_s, u"CST da COFINS"_s, item, StrToCSTCofins);
    imp.COFINS.vBC = i.c(u"BASE_COFINS_ICMS"_s);
    imp.COFINS.pCOFINS = i.c(u"ALIQ_COFINS_ICMS"_s);
    imp.COFINS.vCOFINS = i.c(u"VALOR_COFINS_ICMS"_s);
    // The split of ICMS between the two states is filled only when it has a base, which serves
    // ICMS and FCP alike. VFCP feeds the FCP percentage and VFCPUFDEST its amount.
    if (i.c(u"VBCUFDEST"_s) > 0) {
        TICMSUFDest &u = imp.ICMSUFDest;
        u.vBCUFDest = u.vBCFCPUFDest = i.c(u"VBCUFDEST"_s);
        u.pFCPUFDest = i.c(u"VFCP"_s);
        u.pICMSUFDest = i.c(u"PICMSUFDEST"_s);
        u.pICMSInter = i.c(u"PICMSINTER"_s);
        u.pICMSInterPart = i.c(u"PICMSINTERPART"_s);
        u.vFCPUFDest = i.c(u"VFCPUFDEST"_s);
        u.vICMSUFDest = i.c(u"VICMSUFDEST"_s);
        u.vICMSUFRemet = i.c(u"VICMSUFREMET"_s);
    }
}

// The item of largest vProd (the first among equals), whose values absorb a rounding difference.
struct Maior {
    // Zero-based index into the note's Det; -1 while no item has been seen, which corrigeVProd
    // takes as having nothing to adjust.
    int posicao = -1;
    Currency vProd, qCom;
};

void preencheProd(Fonte &f, Linhas &i, Linhas &prod, TProd &p)
{
    Linhas &n = *f.nota;
    p.nItem = i.i(u"ITEM"_s);
    p.xPed = n.s(u"NPEDIDO"_s);
    p.cProd = QString::number(i.i(u"ID_PRODUTO"_s));
    const QString barra = i.s(u"COD_BARRA"_s).trimmed();
    // The barcode goes out only when the company opted in and it passes the check. Otherwise the
    // layout's own text for "no barcode" is written, so a bad barcode does not refuse the note, as
    // it does for the CF-e.
    const bool gtin = f.empresa->s(u"INFORMAR_GTIN"_s) == u"S" && !barra.isEmpty() && barra != u"SEM GTIN"
                      && barra != u"777" && core::TDados::ValidaGTIN(barra);
    p.cEAN = p.cEANTrib = gtin ? barra : u"SEM GTIN"_s;
    p.xProd = prod.vazio() ? QString() : prod.s(u"DESCRICAO"_s);
    p.NCM = i.s(u"NCM"_s);
    p.CFOP = i.s(u"CFOP"_s);
    p.uCom = p.uTrib = i.s(u"UNIDADE"_s);
    p.qCom = p.qTrib = i.c(u"QTD"_s);
    p.vUnCom = p.vUnTrib = i.c(u"PRECO"_s).toDouble();
    // Computed from quantity and price instead of being read from the row, so the sum of the items
    // may differ slightly from the stored SUBTOTAL; corrigeVProd settles that later.
    p.vProd = p.qCom * i.c(u"PRECO"_s);
    // The order's item number is at most six digits: an order number that is none (blank, as the
    // editor saves an empty box, or with letters) leaves it 0, as a note without one always had.
    static const QRegularExpression seisDigitos(u"^\\d{1,6}$"_s);
    const QString pedido = n.s(u"NPEDIDO"_s).trimmed();
    // "007" gives "7"; "1234567" and "12A" give "0".
    p.nItemPed = seisDigitos.match(pedido).hasMatch() ? QString::number(pedido.toInt()) : u"0"_s;
    p.IndTot = itSomaTotalNFe;
    p.vOutro = i.c(u"OUTROS"_s);
    p.vFrete = i.c(u"FRETE"_s);
    p.vSeg = i.c(u"SEGURO"_s);
    p.vDesc = i.c(u"DESCONTO"_s);
    if (!prod.vazio()) {
        p.CEST = prod.s(u"CEST"_s);
        p.cBenef = prod.s(u"COD_BENEFICIO"_s);
        TComb &comb = p.comb;
        // For a product marked as fuel, the ANP code and description come from the product and the
        // state of consumption is the customer's. Otherwise all three come from the item row.
        const bool combustivel = prod.s(u"COMBUSTIVEL"_s) == u"S";
        comb.cProdANP = combustivel ? prod.i(u"ANP"_s) : i.s(u"COD_PROD_ANP_COMB"_s).trimmed().toInt();
        comb.descANP = combustivel ? prod.s(u"DESCRICAO"_s) : i.s(u"DESC_ANP_COMB"_s);
        comb.UFcons = combustivel ? f.ufCliente : i.s(u"UF_CON_COMB"_s);
        comb.pGLP = prod.c(u"GLP"_s);
        comb.pGNn = prod.c(u"GNN"_s);
        comb.pGNi = prod.c(u"GNI"_s);
        comb.vPart = prod.c(u"PESO_LIQ"_s);
    }
}

// Adds one Det per row in ITEM order and returns the sum of their vProd. On the way it notes the
// largest item and whether CSOSN 202 occurred, both of which are needed once the loop is over.
Currency preencheItens(Fonte &f, TNFe &nfe, Maior &maior, bool &comCsosn202)
{
    Linhas i(f.dados, u"select * from NFE_DETALHE where FKNFE = :n order by ITEM"_s, {{u"n"_s, f.nota->i(u"CODIGO"_s)}});
    Currency soma;
    for (; !i.fim(); i.proximo()) {
        // The product may be missing: `prod` is then empty, and the functions it is passed to test
        // vazio() before they read from it.
        Linhas prod(f.dados, u"select * from PRODUTO where CODIGO = :p"_s, {{u"p"_s, i.i(u"ID_PRODUTO"_s)}});
        TDetCollectionItem &det = *nfe.Det.New();
        preencheProd(f, i, prod, det.Prod);
        det.infAdProd = i.s(u"DESCRICAO_COMPLEMENTAR"_s).trimmed();
        det.Imposto.vTotTrib = i.c(u"TRIB_FED"_s) + i.c(u"TRIB_IMP"_s) + i.c(u"TRIB_MUN"_s) + i.c(u"TRIB_EST"_s);
        preencheIcms(f, i, prod, det.Imposto.ICMS, det.Prod.nItem, comCsosn202);
        preencheTributos(i, det.Imposto, det.Prod.nItem);
        soma += det.Prod.vProd;
        // The strict comparison keeps the first among equals: 10, 25, 25 gives position 1. The
        // test for -1 lets the first item in even when its value is 0.
        if (maior.posicao < 0 || det.Prod.vProd > maior.vProd)
            maior = {nfe.Det.Count() - 1, det.Prod.vProd, det.Prod.qCom};
    }
    return soma;
}

// The totals are copied from the header, not added up from the items, so what the screen replaced
// there shows in them. Needs `comCsosn202` from preencheItens, which therefore has to run first.
void preencheTotais(Fonte &f, TNFe &nfe, bool comCsosn202)
{
    Linhas &n = *f.nota;
    TICMSTot &t = nfe.Total.ICMSTot;
    t.vBC = comCsosn202 ? Currency(0) : n.c(u"BASEICMS"_s);
    t.vICMS = comCsosn202 ? Currency(0) : n.c(u"TOTALICMS"_s);
    t.vBCST = n.c(u"BASE_ICMS_ST"_s);
    t.vST = n.c(u"VALOR_ICMS_ST"_s);
    t.vProd = n.c(u"SUBTOTAL"_s);
    t.vFrete = n.c(u"FRETE"_s);
    t.vSeg = n.c(u"SEGURO"_s);
    t.vDesc = n.c(u"DESCONTO"_s);
    t.vICMSDeson = n.c(u"TOTAL_DESONERACAO"_s);
    t.vII = 0;
    t.vIPI = n.c(u"TOTAL_IPI"_s);
    t.vPIS = n.c(u"TOTALICMSPIS"_s);
    t.vCOFINS = n.c(u"TOTALICMSCOFINS"_s);
    t.vOutro = n.c(u"OUTROS"_s);
    t.vNF = n.c(u"TOTAL"_s);
    // A return note states no approximate taxes in its totals; the items still carry theirs.
    t.vTotTrib = n.s(u"FINALIDADE"_s) == u"3" ? Currency(0)
                                               : n.c(u"TRIB_IMP"_s) + n.c(u"TRIB_FED"_s) + n.c(u"TRIB_EST"_s) + n.c(u"TRIB_MUN"_s);
    if (n.c(u"VFCPUFDEST"_s) > 0) {
        t.vFCPUFDest = n.c(u"VFCPUFDEST"_s);
        t.vICMSUFDest = n.c(u"VICMSUFDEST"_s);
        t.vICMSUFRemet = n.c(u"VICMSUFREMET"_s);
    }
}

void preencheTransporte(Fonte &f, TNFe &nfe)
{
    Linhas &n = *f.nota;
    const int modo = n.i(u"TIPO_FRETE"_s);
    // TIPO_FRETE is a position from 0 to 5; anything else is written as no freight.
    nfe.Transp.modFrete = modo >= 0 && modo <= 5 ? TpcnModalidadeFrete(modo) : mfSemFrete;
    // The default carrier stands for "no carrier": the XML names none.
    if (n.i(u"ID_TRANSPORTADOR"_s) != f.param->i(u"TRANSPORTADOR_PADRAO"_s) && !f.transp->vazio()) {
        Linhas &t = *f.transp;
        TTransporta &tr = nfe.Transp.Transporta;
        tr.CNPJCPF = t.s(u"CNPJ"_s);
        tr.xNome = t.s(u"NOME"_s);
        // An individual gets no IE, whatever the carrier row stores.
        if (t.s(u"PESSOA"_s) != u"FÍSICA")
            tr.IE = t.s(u"IE"_s);
        tr.xEnder = t.s(u"ENDERECO"_s);
        tr.xMun = t.s(u"CIDADE"_s);
        tr.UF = t.s(u"UF"_s);
    }
    nfe.Transp.veicTransp.placa = n.s(u"PLACA"_s);
    nfe.Transp.veicTransp.UF = n.s(u"UFPLACA"_s);
    // autXML names a further party allowed to fetch the XML. The state tested is the one in the
    // sales parameters, not the one in the company row.
    if (f.param->s(u"UF"_s) == u"BA")
        nfe.autXML.New()->CNPJCPF = u"13937073000156"_s;
    // One volume is written for each note, even when quantity, kind and weights are blank.
    TVolCollectionItem &vol = *nfe.Transp.Vol.New();
    vol.qVol = n.i(u"QVOL"_s);
    vol.esp = n.s(u"ESPECIE"_s);
    vol.marca = n.s(u"MARCA"_s);
    vol.pesoL = n.c(u"PESOL"_s);
    vol.pesoB = n.c(u"PESOB"_s);
}

// Writes one payment for the whole note, then the invoice with its instalments. The second part
// looks only at `indPag`, so it does not depend on which branch the payment took.
void preenchePagamento(Fonte &f, TNFe &nfe, const QString &numeroNota)
{
    Linhas &n = *f.nota;
    TpagCollectionItem &pag = *nfe.pag.New();
    const int indPag = n.i(u"INDPAG"_s);
    // A return note moves no money, so it declares "no payment" with amount 0.
    if (n.s(u"FINALIDADE"_s) == u"3") {
        pag.tPag = fpSemPagamento;
        pag.vPag = 0;
    } else {
        pag.indPag = indPag >= 0 && indPag <= 3 ? TpcnIndicadorPagamento(indPag) : ipNenhum;
        const int tpPag = n.i(u"TPPAG"_s);
        pag.tPag = tpPag >= 0 && tpPag <= int(fpOutro) ? TpcnFormaPagamento(tpPag) : fpOutro;
        pag.vPag = n.c(u"TOTAL"_s);
        // TPPAG 2 and 3 are the credit and debit card, the kinds that carry acquirer, brand and
        // authorisation. TPINTEGRA 0 means that the card terminal is integrated with the sale.
        if (tpPag == 2 || tpPag == 3) {
            pag.tpIntegra = n.i(u"TPINTEGRA"_s) == 0 ? tiPagIntegrado : tiPagNaoIntegrado;
            pag.CNPJ = n.s(u"CNPJ_CARTAO"_s);
            const int bandeira = n.i(u"TPBANDEIRA"_s);
            pag.tBand = bandeira >= 0 && bandeira <= 8 ? TpcnBandeiraCartao(bandeira) : bcOutros;
            pag.cAut = n.s(u"NUMERO_AUTORIZACAO"_s);
        }
    }
    if (indPag == 1 || indPag == 2) {
        Linhas fat(f.dados, u"select * from NFE_FATURA where FKNFE = :n order by CODIGO"_s, {{u"n"_s, n.i(u"CODIGO"_s)}});
        // Without instalment rows the invoice is left out altogether, as it would name a total
        // with nothing due.
        if (!fat.vazio()) {
            nfe.Cobr.Fat.nFat = numeroNota;
            // Original and net amounts are both the note's total, because the discount is already
            // taken off it and is stated as 0 here.
            nfe.Cobr.Fat.vOrig = nfe.Cobr.Fat.vLiq = n.c(u"TOTAL"_s);
            nfe.Cobr.Fat.vDesc = 0;
            for (; !fat.fim(); fat.proximo()) {
                TDupCollectionItem &dup = *nfe.Cobr.Dup.New();
                dup.nDup = fat.s(u"NUMERO"_s);
                dup.dVenc = fat.d(u"DATA_VENCIMENTO"_s);
                dup.vDup = fat.c(u"VALOR"_s);
            }
        }
    }
}

void preencheInfAdic(Fonte &f, TNFe &nfe)
{
    Linhas &n = *f.nota;
    if (f.empresa->s(u"RESPONSAVEL_TECNICO"_s) == u"S") {
        Linhas cfg(f.dados, u"select CNPJ, CONTATO, EMAIL_SUPORTE, FONE1 from CONFIG"_s, {});
        if (!cfg.vazio()) {
            nfe.infRespTec.CNPJ = documento(cfg.s(u"CNPJ"_s));
            nfe.infRespTec.xContato = cfg.s(u"CONTATO"_s);
            nfe.infRespTec.email = cfg.s(u"EMAIL_SUPORTE"_s);
            nfe.infRespTec.fone = digitos(cfg.s(u"FONE1"_s));
        }
    }
    const QString placa = n.s(u"PLACA"_s);
    // Shorter text is not a full plate, which has seven characters: "ABC1234" is printed, "ABC" is
    // left out.
    const QString textoPlaca = placa.size() > 6 ? u" Placa Veículo:"_s + placa + u"-"_s + n.s(u"UFPLACA"_s) : QString();
    // Unlike vTotTrib in the totals, this sum is printed for return notes too.
    const Currency tributos = n.c(u"TRIB_IMP"_s) + n.c(u"TRIB_FED"_s) + n.c(u"TRIB_EST"_s) + n.c(u"TRIB_MUN"_s);
    nfe.InfAdic.infCpl = u"Fonte IBPT - Valor Aprox.Tributos R$"_s + base::formatFloat(u",0.00"_s, tributos) + u"\r\n"_s
                         + n.s(u"OBSCONTRIBUINTE"_s) + u"\r\n"_s + textoPlaca;
    nfe.InfAdic.infAdFisco = n.s(u"OBSFISCO"_s);
}

// The sum of vProd as the generated XML carries it (two decimals per item).
Currency somaVProdDoXml(const QString &xml)
{
    // Rounding happens when the XML is written, so the sum has to be read back from it and cannot
    // be taken from the model.
    QXmlStreamReader r(xml);
    Currency soma;
    // The totals group has a vProd of its own. Counting only inside "prod" keeps it out; otherwise
    // the sum would come out about twice too high.
    bool emProd = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"prod")
            emProd = true;
        else if (r.isEndElement() && r.name() == u"prod")
            emProd = false;
        else if (emProd && r.isStartElement() && r.name() == u"vProd")
            soma += Currency::fromString(r.readElementText());
    }
    return soma;
}

// Brings the items' vProd to the header's SUBTOTAL through the largest item, regenerating in
// memory; a difference that survives three passes is an error, never an endless loop.
void corrigeVProd(nfe::NotaFiscal &nota, const Currency &subtotal, Currency soma, const Maior &maior)
{
    constexpr int kPassagens = 3;
    // The first comparison uses the sum computed in the model, later ones the sum read back from
    // the XML. When they already agree, nothing is changed.
    for (int passagem = 0; soma != subtotal; ++passagem) {
        // Without items there is nothing to adjust, so a subtotal other than 0 fails at once
        // instead of indexing Det with -1.
        if (passagem == kPassagens || maior.posicao < 0)
            throw base::Error(u"Não foi possível acertar o valor dos produtos (%1) com o subtotal da nota (%2)."_s
                                  .arg(base::formatMoney(soma), base::formatMoney(subtotal)));
        TProd &p = nota.NFe().Det[maior.posicao].Prod;
        // With items of 10.00 and 20.00 and a subtotal of 30.01, the second becomes 20.01. The
        // position was taken from the model before it was copied into `nota`, so it holds only
        // while both have the same items in the same order.
        p.vProd += subtotal - soma;
        // The unit price follows the new amount, so that quantity times price still gives vProd:
        // 20.01 for 3 units is 6.67. A quantity of 0 keeps the old price, as the division would
        // have no result.
        p.vUnCom = maior.qCom.isZero() ? p.vUnCom : p.vProd.toDouble() / maior.qCom.toDouble();
        p.vUnTrib = p.vUnCom;
        soma = somaVProdDoXml(nota.GerarXML());
    }
}

} // namespace

// For a note taken as stored: the empty map replaces no header value.
nfe::NotaFiscal &PreencheNFe(core::TDados &dados, nfe::TNotasFiscais &notas, int codigoNota, const QString &numeroNota)
{
    return PreencheNFe(dados, notas, codigoNota, numeroNota, {});
}

// `cabecalho` holds header values by column name, which win over the stored ones. The reference
// returned belongs to `notas` and lasts only as long as the note stays in that list.
nfe::NotaFiscal &PreencheNFe(core::TDados &dados, nfe::TNotasFiscais &notas, int codigoNota, const QString &numeroNota,
                             const QVariantMap &cabecalho)
{
    Fonte f{.dados = dados};
    f.nota = std::make_unique<Linhas>(dados, u"select * from NFE_MASTER where CODIGO = :c"_s, QVariantMap{{u"c"_s, codigoNota}});
    if (f.nota->vazio())
        throw base::Error(u"NF-e %1 não encontrada."_s.arg(codigoNota));
    QVariantMap sobre = cabecalho;
    sobre.remove(u"CODIGO"_s); // the note is the stored one, whatever the map says
    // Done before any other header value is read, so that company, customer and carrier are looked
    // up by the keys on the screen. Called later, the note would mix stored and replaced rows.
    f.nota->sobrepoe(sobre);
    const int empresa = f.nota->i(u"FKEMPRESA"_s);
    f.empresa = std::make_unique<Linhas>(dados, u"select * from EMPRESA where CODIGO = :e"_s, QVariantMap{{u"e"_s, empresa}});
    f.param = std::make_unique<Linhas>(dados, u"select * from VENDAS_PARAMETROS where EMPRESA = :e"_s, QVariantMap{{u"e"_s, empresa}});
    f.cliente = std::make_unique<Linhas>(dados, u"select * from PESSOA where CODIGO = :c"_s,
                                         QVariantMap{{u"c"_s, f.nota->i(u"ID_CLIENTE"_s)}});
    f.transp = std::make_unique<Linhas>(dados, u"select * from TRANSPORTADORA where CODIGO = :t"_s,
                                        QVariantMap{{u"t"_s, f.nota->i(u"ID_TRANSPORTADOR"_s)}});
    f.crt = f.empresa->i(u"CRT"_s);
    f.ufCliente = f.cliente->vazio() ? QString() : f.cliente->s(u"UF"_s);

    // Built apart and appended only when every item passed, so a refused note leaves nothing behind.
    TNFe nfe;
    preencheIde(f, nfe, numeroNota);
    preencheEmit(f, nfe);
    preencheDest(f, nfe);
    Maior maior;
    bool comCsosn202 = false;
    // Has to come before the totals, which need the CSOSN 202 flag, and before corrigeVProd, which
    // needs the sum and the largest item.
    const Currency soma = preencheItens(f, nfe, maior, comCsosn202);
    preencheTotais(f, nfe, comCsosn202);
    preencheTransporte(f, nfe);
    preenchePagamento(f, nfe, numeroNota);
    preencheInfAdic(f, nfe);

    nfe::NotaFiscal &nota = notas.Add();
    nota.NFe().Assign(nfe);
    // The correction works on the note inside the list, which from here on is a copy separate from
    // `nfe`.
    nota.GerarXML();
    try {
        corrigeVProd(nota, f.nota->c(u"SUBTOTAL"_s), soma, maior);
    } catch (...) {
        // Clear() empties the whole list, so notes added to it earlier go as well; the error then
        // reaches the caller unchanged.
        notas.Clear();
        throw;
    }
    // Written once more after the correction, so that the XML kept in the note matches the final
    // values of the model.
    nota.GerarXML();
    return nota;
}

} // namespace fiscal
