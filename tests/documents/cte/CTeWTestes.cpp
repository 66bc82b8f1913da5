// The CT-e writer tests' complement CT-e and the small readers of the text they write.
#include "CTeWTestes.h"

#include "documents/model/UtilNFe.h"

#include <QXmlStreamReader>

using namespace cte;
using namespace Qt::StringLiterals;

namespace ctetestes {

// Street, number, district and CEP are the same for each caller, so two addresses differ only in
// municipality, state and country. CEP is held as a number, so 1310100 is the eight-digit 01310100
// without its leading zero.
void endereco(TEndereco &e, int cMun, const QString &xMun, const QString &UF, int pais)
{
    e.xLgr = u"AVENIDA BRASIL"_s;
    e.nro = u"500"_s;
    e.xBairro = u"CENTRO"_s;
    e.cMun = cMun;
    e.xMun = xMun;
    e.CEP = 1310100;
    e.UF = UF;
    e.cPais = pais;
}

// Expects a newly made TCTe: the plain fields are simply overwritten, but the lists (ObsCont,
// Comp, infCteComp10, autXML) grow through New(), so a second call on the same object would add
// their entries again.
void complemento(TCTe &c)
{
    c.infCTe.versao = 4;
    TIde &ide = c.ide;
    ide.cUF = 35;
    ide.cCT = 12345678;
    ide.CFOP = 6353;
    ide.natOp = u"PRESTACAO DE SERVICO DE TRANSPORTE"_s;
    ide.modelo = 57;
    ide.serie = 1;
    ide.nCT = 1001;
    // Built without a zone, so Qt takes it as the machine's local time; tests that compare the
    // written offset should run under FusoDosEstados.
    ide.dhEmi = QDateTime(QDate(2026, 12, 1), QTime(10, 20, 30));
    ide.tpImp = dfe::tiRetrato;
    ide.tpEmis = dfe::teNormal;
    ide.tpAmb = dfe::taHomologacao;
    ide.tpCTe = tcComplemento;
    ide.procEmi = dfe::peAplicativoContribuinte;
    ide.verProc = u"Ridadaroda 1.0"_s;
    ide.cMunEnv = 3550308;
    ide.xMunEnv = u"SAO PAULO"_s;
    ide.UFEnv = u"SP"_s;
    ide.modal = dfe::mdRodoviario;
    ide.tpServ = tsNormal;
    ide.cMunIni = 3550308;
    ide.xMunIni = u"SAO PAULO"_s;
    ide.UFIni = u"SP"_s;
    ide.cMunFim = 3304557;
    ide.xMunFim = u"RIO DE JANEIRO"_s;
    ide.UFFim = u"RJ"_s;
    ide.retira = rtNao;
    ide.indIEToma = dfe::inContribuinte;
    ide.toma03.Toma = tmRemetente;

    // The raw ampersand has to leave the writer as an entity, or the text would not be well
    // formed.
    c.Compl.xObs = u"Complemento de frete & pedagio"_s;
    auto *obs = c.Compl.ObsCont.New();
    obs->xCampo = u"PEDIDO"_s;
    obs->xTexto = u"4711"_s;

    TEmit &e = c.Emit;
    e.CNPJ = kCNPJEmitente;
    e.IE = u"123.456.789.110"_s;
    e.xNome = u"TRANSPORTES TESTE LTDA"_s;
    e.xFant = u"TRANSTESTE"_s;
    e.enderEmit.xLgr = u"RUA DAS FLORES"_s;
    e.enderEmit.nro = u"100"_s;
    e.enderEmit.xBairro = u"CENTRO"_s;
    e.enderEmit.cMun = 3550308;
    e.enderEmit.xMun = u"SAO PAULO"_s;
    e.enderEmit.CEP = 1310100;
    e.enderEmit.UF = u"SP"_s;
    e.enderEmit.fone = u"(11) 3333-4444"_s;
    e.CRT = crtRegimeNormal;

    c.rem.CNPJCPF = kCNPJRemetente;
    c.rem.IE = u"ISENTO"_s;
    c.rem.xNome = u"REMETENTE LTDA"_s;
    c.rem.xFant = u"REMETENTE"_s;
    c.rem.fone = u"11 2222-3333"_s;
    c.rem.email = u"rem@example.com"_s;
    endereco(c.rem.enderReme, 3550308, u"SAO PAULO"_s, u"SP"_s);
    // The one party that is a person: an 11-digit CPF goes into the same CNPJCPF field that holds
    // a 14-digit CNPJ elsewhere.
    c.exped.CNPJCPF = kCPFExpedidor;
    c.exped.xNome = u"EXPEDIDOR PESSOA"_s;
    endereco(c.exped.enderExped, 3550308, u"SAO PAULO"_s, u"SP"_s, 1058);
    c.receb.CNPJCPF = kCNPJRecebedor;
    c.receb.xNome = u"RECEBEDOR LTDA"_s;
    endereco(c.receb.enderReceb, 3304557, u"RIO DE JANEIRO"_s, u"RJ"_s);
    c.dest.CNPJCPF = kCNPJDestinatario;
    c.dest.IE = u"12.345.678"_s;
    c.dest.xNome = u"DESTINATARIO LTDA"_s;
    endereco(c.dest.enderDest, 3304557, u"RIO DE JANEIRO"_s, u"RJ"_s);

    c.vPrest.vTPrest = base::Currency::fromString(u"150.00"_s);
    c.vPrest.vRec = base::Currency::fromString(u"150.00"_s);
    auto *comp = c.vPrest.Comp.New();
    comp->xNome = u"FRETE VALOR"_s;
    comp->vComp = base::Currency::fromString(u"150.00"_s);
    icms(c, dfe::cst00);
    // Equal to the tax of the ICMS00 group: 12% of 150.00 is 18.00.
    c.imp.vTotTrib = base::Currency::fromString(u"18.00"_s);

    // The complemented key shares issuer, model and emission date with this CT-e but is built with
    // 1000 where nCT is 1001, so the two documents stay distinct.
    c.infCteComp10.New()->chCTe =
        docfiscal::MontarChaveAcesso(35, ide.dhEmi, kCNPJEmitente, 57, 1, 1000, 1, 23456789);
    c.autXML.New()->CNPJCPF = kCNPJAutorizado;
    c.autXML.New()->CNPJCPF = kCNPJDestinatario; // a party already: pruned
    c.infRespTec.CNPJ = kCNPJRespTec;
    c.infRespTec.xContato = u"SUPORTE FISCAL"_s;
    c.infRespTec.email = u"suporte@example.com"_s;
    c.infRespTec.fone = u"1140041234"_s;
}

// The name and the situation need not share digits: the group ICMS45 is reached through cst41. The
// list is static, so the returned reference stays valid between calls.
const std::vector<TCasoICMS> &casosICMS()
{
    static const std::vector<TCasoICMS> casos = {
        {"ICMS00", dfe::cst00}, {"ICMS20", dfe::cst20}, {"ICMS45", dfe::cst41}, {"ICMS60", dfe::cst60},
        {"ICMS90", dfe::cst90}, {"ICMSOutraUF", dfe::cstICMSOutraUF}, {"ICMSSN", dfe::cstICMSSN},
    };
    return casos;
}

// Fills every group on each call and lets SituTrib alone say which one counts, so a test can call
// it again on a filled CT-e to move to another situation.
void icms(TCTe &c, dfe::TpcnCSTIcms situ)
{
    const auto v = [](const char *t) { return base::Currency::fromString(QString::fromLatin1(t)); };
    TICMS &i = c.imp.ICMS;
    i.SituTrib = situ;
    i.ICMS00 = {dfe::cst00, v("150.00"), v("12.00"), v("18.00")};
    // The base is 150.00 less 10%, 135.00; 12% of it is 16.20, and 1.80 is what is missing to the
    // full 18.00.
    i.ICMS20 = {dfe::cst20, v("10.00"), v("135.00"), v("12.00"), v("16.20"), v("1.80"), u"SP800001"_s};
    i.ICMS45 = {dfe::cst41, {}, {}};
    i.ICMS60 = {dfe::cst60, v("150.00"), v("18.00"), v("12.00"), v("1.00"), {}, {}};
    // Same reckoning with a 5% reduction: 150.00 becomes 142.50, and 12% of that is 17.10.
    i.ICMS90 = {dfe::cst90, v("5.00"), v("142.50"), v("12.00"), v("17.10"), {}, {}, {}};
    i.ICMSOutraUF = {dfe::cst90, {}, v("150.00"), v("12.00"), v("18.00"), {}, {}};
    i.ICMSSN = {dfe::cst90, 1};
}

// The tag must be followed by a blank, "/" or ">", so asking for "ide" does not stop at a longer
// name. The lazy match ends at the first closing tag, which suits tags that are not nested in
// themselves.
QString elemento(const QString &xml, const QString &tag)
{
    const QRegularExpression re(u"<"_s + tag + u"(?:\\s[^>]*)?(?:/>|>.*?</"_s + tag + u">)"_s,
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(0);
}

// Sees only elements without attributes and without children. The text comes as written, with
// entities such as &amp; not decoded.
QStringList textos(const QString &xml, const QString &tag)
{
    QStringList r;
    const QRegularExpression re(u"<"_s + tag + u">([^<]*)</"_s + tag + u">"_s);
    for (auto it = re.globalMatch(xml); it.hasNext();)
        r << it.next().captured(1);
    return r;
}

QStringList filhos(const QString &xml, const QString &grupo)
{
    QStringList r;
    QXmlStreamReader leitor(xml);
    // Depth below the group: -1 until it is found, 0 inside it, 1 at a direct child. In
    // <g><a><b/></a><c/></g>, a reaches 1 and is kept, b reaches 2 and is not, and c reaches 1
    // again.
    int profundidade = -1;
    while (!leitor.atEnd()) {
        leitor.readNext();
        if (leitor.isStartElement()) {
            if (profundidade < 0 && leitor.name() == grupo)
                profundidade = 0;
            else if (profundidade >= 0 && ++profundidade == 1)
                r << leitor.name().toString();
        } else if (leitor.isEndElement() && profundidade >= 0) {
            // The test reads the depth before the decrement, so 0 means that the group itself is
            // closing; stopping there keeps a later group of the same name out.
            if (profundidade-- == 0)
                break;
        }
    }
    return r;
}

bool bemFormado(const QString &xml)
{
    QXmlStreamReader leitor(xml);
    // atEnd() also turns true on an error, so the loop ends on broken text, and a document cut
    // short counts as an error too.
    while (!leitor.atEnd())
        leitor.readNext();
    return !leitor.hasError();
}

} // namespace ctetestes
