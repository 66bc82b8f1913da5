// TNFeR: the frame of the NF-e reader (key, version, identification, parties, closing groups,
// signature and protocol) and the typed field reads every part of the reader shares.
#include "documents/model/NFeR.h"

#include "documents/dfe/CamposXML.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/LeituraDFe.h"
#include "documents/dfe/ValorCampo.h"
#include "platform/base/Error.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

// Turns the XML text in Leitor.Arquivo into a filled TNFe. LerXml loads the text, reads the
// version first and then goes through the groups one after another. Each step selects a group with
// grupo(), which sets where the following field reads look, so a group's own fields are read
// before a step down into a subgroup. A missing group is skipped and its part of the model stays
// as it was, dest being the exception. The constructor only binds the reference, so the TNFe must
// outlive the reader.
TNFeR::TNFeR(TNFe &AOwner) : NFe(AOwner) {}

bool TNFeR::LerXml()
{
    // The first group searches start from the whole text, which also lets a reader that was used
    // before begin afresh.
    Leitor.Grupo = Leitor.Arquivo;
    // One parse of the document: groups and fields are looked up on its elements, and the record
    // of what it had comes from the same parse. A text that is not well-formed is searched as text.
    struct Arvore {
        TLeitor &leitor;
        // Runs on every way out, also when a read throws base::Error halfway, so the tree never
        // outlasts this call.
        ~Arvore() { leitor.DescartarArvore(); }
    } arvore{Leitor};
    if (!Leitor.CarregarArvore(&NFe.ElementosLidos))
        NFe.ElementosLidos = TElementosLidos::DoTexto(Leitor.Arquivo);
    m_aspas = Leitor.Arquivo.contains(u"versao=\""_s) ? QLatin1Char('"') : QLatin1Char('\'');
    // Has to come first: it sets m_versao, on which v3(), v4() and the field tables depend. Before
    // it the version is 0 and a 4.00 document would be read with the tags of the oldest layout.
    lerInfNFe();
    lerIde();
    lerEmit();
    lerAvulsa();
    lerDest();
    lerLocal(true, NFe.Retirada);
    lerLocal(false, NFe.Entrega);
    lerAutXML();
    lerItens();
    lerTotal();
    lerTransp();
    lerCobr();
    lerPag();
    lerInfIntermed();
    lerInfAdic();
    lerExportaCompra();
    lerCana();
    lerInfRespTec();
    lerSignature();
    lerInfNFeSupl();
    lerAgropecuario();
    lerProtNFe();
    // Reached only when no step threw; failure is reported by base::Error and never by false.
    return true;
}

// ---- field reads -------------------------------------------------------------------------------

QString TNFeR::texto(const QString &tag) { return LerTexto(Leitor, tag); }
QString TNFeR::bruto(const QString &tag) { return LerBruto(Leitor, tag); }
int TNFeR::inteiro(const QString &tag) { return LerInteiro(Leitor, tag); }
Currency TNFeR::moeda(const QString &tag) { return LerMoeda(Leitor, tag); }
double TNFeR::real(const QString &tag) { return LerReal(Leitor, tag); }
QDateTime TNFeR::data(const QString &tag) { return LerData(Leitor, tag); }
QDateTime TNFeR::dataHora(const QString &tag) { return LerDataHora(Leitor, tag); }
QDateTime TNFeR::hora(const QString &tag) { return LerHora(Leitor, tag); }

bool TNFeR::grupo(int nivel, const QString &tag, int item)
{
    return Leitor.rGrupo(nivel, tag, item);
}

// ---- frame and identification ------------------------------------------------------------------

void TNFeR::lerInfNFe()
{
    // The result is not tested, because a missing Id or versao is reported by the call that
    // follows.
    grupo(1, u"infNFe"_s);
    LerIdEVersao(Leitor, u"infNFe"_s, NFe.infNFe.ID, NFe.infNFe.Versao, NFe.infNFe.IdAntesDaVersao);
    m_versao = NFe.infNFe.Versao;
}

void TNFeR::lerIde()
{
    if (!grupo(1, u"ide"_s))
        return;
    TIde &ide = NFe.Ide;
    ide.cUF = inteiro(u"cUF"_s);
    ide.cNF = inteiro(u"cNF"_s);
    // A code of zero is kept as -2, the value by which the key builder keeps it instead of
    // drawing a new one.
    if (ide.cNF == 0)
        ide.cNF = -2;
    ide.natOp = texto(u"natOp"_s);
    // codigo drops the converter's ok flag, so for an absent tag the field gets whatever the
    // converter returns for an empty text, not the initial value of TIde.
    ide.indPag = codigo(StrToIndicadorPagamento, u"indPag"_s);
    ide.modelo = inteiro(u"mod"_s);
    ide.serie = inteiro(u"serie"_s);
    ide.nNF = inteiro(u"nNF"_s);
    // From 3.00 on one tag holds date, time and zone; before that date and exit time are separate.
    // A 2.00 document therefore fills hSaiEnt and leaves idDest, indFinal and indPres at their
    // initial values.
    if (v3()) {
        ide.dEmi = dataHora(u"dhEmi"_s);
        ide.dSaiEnt = dataHora(u"dhSaiEnt"_s);
        ide.idDest = codigo(StrToDestinoOperacao, u"idDest"_s);
        ide.indFinal = codigo(StrToConsumidorFinal, u"indFinal"_s);
        ide.indPres = codigo(StrToPresencaComprador, u"indPres"_s);
    } else {
        ide.dEmi = data(u"dEmi"_s);
        ide.dSaiEnt = data(u"dSaiEnt"_s);
        ide.hSaiEnt = hora(u"hSaiEnt"_s);
    }
    if (v4())
        ide.indIntermed = codigo(StrToIndIntermed, u"indIntermed"_s);
    ide.tpNF = codigo(StrToTipoNFe, u"tpNF"_s);
    ide.cMunFG = inteiro(u"cMunFG"_s);
    ide.tpImp = codigo(StrToTipoImpressao, u"tpImp"_s);
    ide.tpEmis = codigo(StrToTipoEmissao, u"tpEmis"_s);
    ide.cDV = inteiro(u"cDV"_s);
    ide.tpAmb = codigo(StrToTipoAmbiente, u"tpAmb"_s);
    ide.finNFe = codigo(StrToFinalidadeNFe, u"finNFe"_s);
    ide.procEmi = codigo(StrToProcessoEmissao, u"procEmi"_s);
    ide.verProc = texto(u"verProc"_s);
    ide.dhCont = dataHora(u"dhCont"_s);
    ide.xJust = texto(u"xJust"_s);
    // Last on purpose: it moves the reader into the NFref groups, and reads of ide fields after it
    // would look in the wrong place.
    lerNFref();
}

void TNFeR::lerNFref()
{
    TNFrefCollection &lista = NFe.Ide.NFref;
    // Without this, reading into a model already in use would add to its old references.
    lista.Clear();
    // Occurrences count from 1, and the first number not found ends the loop.
    for (int i = 1; grupo(2, u"NFref"_s, i); ++i) {
        TNFrefCollectionItem &ref = *lista.New();
        ref.refNFe = bruto(u"refNFe"_s);
        ref.refNFeSig = bruto(u"refNFeSig"_s);
        ref.refCTe = bruto(u"refCTe"_s);
        // Reads the content of refNF only to see whether it is there. The reader stays on NFref,
        // and the fields below are found inside it.
        if (!bruto(u"refNF"_s).trimmed().isEmpty()) {
            ref.RefNF.cUF = inteiro(u"cUF"_s);
            ref.RefNF.AAMM = bruto(u"AAMM"_s);
            ref.RefNF.CNPJ = bruto(u"CNPJ"_s);
            ref.RefNF.modelo = inteiro(u"mod"_s);
            ref.RefNF.serie = inteiro(u"serie"_s);
            ref.RefNF.nNF = inteiro(u"nNF"_s);
        }
        if (!bruto(u"refNFP"_s).trimmed().isEmpty()) {
            ref.RefNFP.cUF = inteiro(u"cUF"_s);
            ref.RefNFP.AAMM = bruto(u"AAMM"_s);
            ref.RefNFP.CNPJCPF = Leitor.rCampoCNPJCPF();
            ref.RefNFP.IE = bruto(u"IE"_s);
            // Goes through a number, so "04" is stored as "4".
            ref.RefNFP.modelo = QString::number(inteiro(u"mod"_s));
            ref.RefNFP.serie = inteiro(u"serie"_s);
            ref.RefNFP.nNF = inteiro(u"nNF"_s);
        }
        ref.RefECF.modelo = codigo(StrToECFModRef, u"mod"_s);
        ref.RefECF.nECF = texto(u"nECF"_s);
        ref.RefECF.nCOO = texto(u"nCOO"_s);
    }
}

// ---- parties -----------------------------------------------------------------------------------

void TNFeR::lerEndereco(const TCamposXML<TEndereco> &tabela, TEndereco &ender)
{
    // Must run before the tests below, which look at what the table left empty. With neither tag
    // present the address ends up with 1058 and BRASIL.
    campos(tabela, ender);
    // Addresses in Brazil may leave the country out.
    if (ender.cPais == 0)
        ender.cPais = 1058;
    if (ender.xPais.isEmpty())
        ender.xPais = u"BRASIL"_s;
}

void TNFeR::lerEmit()
{
    if (!grupo(1, u"emit"_s))
        return;
    TEmit &emitente = NFe.Emit;
    emitente.CNPJCPF = Leitor.rCampoCNPJCPF();
    campos(CamposEmitNome(), emitente);
    campos(CamposEmitInscricoes(), emitente);
    // After the issuer's own fields, since from here on reads look inside the address, which has
    // tags of its own.
    if (grupo(2, u"enderEmit"_s))
        lerEndereco(CamposEnderEmit(), emitente.EnderEmit);
}

void TNFeR::lerAvulsa()
{
    if (!grupo(1, u"avulsa"_s))
        return;
    campos(CamposAvulsa(), NFe.Avulsa);
}

void TNFeR::lerDest()
{
    if (!grupo(1, u"dest"_s)) {
        // An NFC-e may name no buyer. The initial value of TDest says contributor, so it has to be
        // replaced here.
        NFe.Dest.indIEDest = inNaoContribuinte;
        return;
    }
    TDest &dest = NFe.Dest;
    dest.CNPJCPF = Leitor.rCampoCNPJCPF();
    dest.xNome = texto(u"xNome"_s);
    dest.IE = texto(u"IE"_s);
    dest.ISUF = texto(u"ISUF"_s);
    dest.Email = texto(u"email"_s);
    if (v3()) {
        dest.idEstrangeiro = texto(u"idEstrangeiro"_s);
        dest.IM = texto(u"IM"_s);
        dest.indIEDest = codigo(StrToIndIEDest, u"indIEDest"_s);
    }
    if (grupo(2, u"enderDest"_s))
        lerEndereco(CamposEnderDest(), dest.EnderDest);
}

void TNFeR::lerLocal(bool retirada, TLocal &local)
{
    if (!grupo(1, retirada ? u"retirada"_s : u"entrega"_s))
        return;
    local.CNPJCPF = Leitor.rCampoCNPJCPF();
    // The same flag picks tag and table, so the two have to change together.
    campos(CamposLocal(retirada), local);
}

void TNFeR::lerAutXML()
{
    NFe.autXML.Clear();
    for (int i = 1; grupo(1, u"autXML"_s, i); ++i)
        NFe.autXML.New()->CNPJCPF = Leitor.rCampoCNPJCPF();
}

} // namespace docfiscal
