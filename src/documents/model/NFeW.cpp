// TNFeW: the document frame, identification and the parties of the NF-e/NFC-e XML.
#include "documents/model/NFeW.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/LeituraDFe.h"
#include "documents/model/LayoutTXTNFe.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace {

// Written on NFe, and on nfeProc too when the document goes out with its protocol.
const QString kNamespaceNFe = u"http://www.portalfiscal.inf.br/nfe"_s;
const QString kInvalido = u"Conteúdo inválido"_s;

} // namespace

// The document is held by reference: it must outlive the writer, and GerarXml changes it (key,
// check digit and numeric code of a document built here). The list of ignored tags names infNFe
// twice, since GerarXml may open it with either versao or Id first.
TNFeW::TNFeW(TNFe &nfe) : NFe(nfe)
{
    Gerador.FIgnorarTagNivel = u"|?xml version|NFe xmlns|infNFe versao|infNFe Id|obsCont|obsFisco|"_s;
    Gerador.Opcoes.QuebraLinha = u"|"_s;
}

// For a document built here the ID is set by gerarChave, so the name is right only after GerarXml
// has run.
QString TNFeW::ObterNomeArquivo() const
{
    return ChaveAcessoSemFormatacao(NFe.infNFe.ID) + u"-nfe.xml"_s;
}

// With fgtNunca no test matches and the result is false. The production and homologation options
// hold only while tpAmb is that same environment.
bool TNFeW::forcar(TForcarGeracaoTag opcao) const
{
    return opcao == fgtSempre || (opcao == fgtSomenteProducao && NFe.Ide.tpAmb == taProducao) ||
           (opcao == fgtSomenteHomologacao && NFe.Ide.tpAmb == taHomologacao);
}

// Reaching the maximum is still accepted: with a maximum of 999, 999 occurrences pass and 1000
// raise the alert. Nothing is cut from the document.
void TNFeW::alertaOcorrencias(const QString &id, const QString &tag, int quantidade, int maximo,
                              const QString &descricao)
{
    if (quantidade > maximo)
        Gerador.wAlerta(id, tag, descricao,
                        u"Número de ocorrências maior que o máximo permitido - Máximo "_s + QString::number(maximo));
}

void TNFeW::alertaInvalido(const QString &id, const QString &tag, const QString &descricao)
{
    Gerador.wAlerta(id, tag, descricao, kInvalido);
}

double TNFeW::versaoLayout() const
{
    // A document of a layout older than 2.00 keeps its own number: fields that came with 2.00
    // stay out of it.
    static constexpr double kVersoes[] = {2.0, 3.0, 3.1, 4.0};
    // The table is indexed by m_versao, so its entries must follow the order of TpcnVersaoDF, and
    // a new layout needs its entry here. A Versao of 1.10 comes back as 1.1, one of 4.00 as 4.0.
    return NFe.infNFe.Versao < 2 ? NFe.infNFe.Versao : kVersoes[m_versao];
}

// A null date gives an empty text. Otherwise the time carries the offset of the issuer's state,
// which makes the 25 characters the fields ask for: 19 of date and time and 6 of offset, as in
// -03:00.
QString TNFeW::dataHoraUF(const QDateTime &dataHora) const
{
    if (EhDataNula(dataHora.date()))
        return QString();
    return DataHoraComFuso(dataHora, CodigoUFToUF(NFe.Ide.cUF));
}

// The order of the steps matters: the version and value formats are settled first, since the later
// steps test them; then the key, whose ID goes into the infNFe tag; then the text, from the
// outermost group inwards. Alerts do not stop the run, so a false result still comes with a whole
// XML.
bool TNFeW::GerarXml()
{
    Gerador.ListaDeAlertas.clear();
    bool ok = false;
    // Must precede any versaoMinima call, which compares against it.
    m_versao = DblToVersaoDF(ok, NFe.infNFe.Versao);
    m_nfce = NFe.Ide.modelo == 65;
    // Two decimals are forced, so 4 becomes "4.00" and 3.1 becomes "3.10", as the versao attribute
    // and the TXT template lookup need.
    Versao = QString::number(NFe.infNFe.Versao, 'f', 2);
    Usar_tcDe4 = versaoMinima(ve310);
    FormatoValor4ou2 = Usar_tcDe4 ? tcDe4 : tcDe2;
    // Tests the document's own number, not m_versao: 1.10 takes tcDe4, while 2.00 and later take
    // tcDe10.
    FormatoValor10ou4 = NFe.infNFe.Versao >= 2 ? tcDe10 : tcDe4;
    // A document read keeps what it had and lacked; the defaults below are for documents built here.
    Gerador.ElementosLidos = lido() ? &NFe.ElementosLidos : nullptr;
    Gerador.ReiniciarCaminho();
    if (lido())
        conferirChaveLida();
    else
        gerarChave();
    // The TXT rendition is filled beside the XML only when asked for, from the version's template.
    Gerador.LayoutArquivoTXT = Opcoes.GerarTXTSimultaneamente
                                   ? LayoutTXTNFe(Versao).split(u"\r\n"_s, Qt::SkipEmptyParts)
                                   : QStringList();
    // Room for the whole text at once (some 800 characters an item), instead of growing it step
    // by step as the elements go in.
    Gerador.ArquivoFormatoXML = QString();
    // Ten items reserve 4000 + 8000 = 12000 characters. This is no limit, a longer text still
    // grows; the cast keeps the product from being worked out in int.
    Gerador.ArquivoFormatoXML.reserve(4000 + qsizetype(NFe.Det.Count()) * 800);
    Gerador.ArquivoFormatoTXT.clear();
    // Decided once and kept, so that the closing tag at the end follows the same answer as the
    // opening one.
    const bool comProtocolo = opcional(u"nfeProc"_s, !NFe.procNFe.nProt.isEmpty());
    if (comProtocolo)
        Gerador.wGrupo(u"nfeProc versao=\""_s + Versao + u"\" xmlns=\""_s + kNamespaceNFe + u'"');
    Gerador.wGrupo(u"NFe xmlns=\""_s + kNamespaceNFe + u'"');
    const QString versao = u"versao=\""_s + Versao + u'"', id = u"Id=\""_s + NFe.infNFe.ID + u'"';
    // The attributes of a document read keep the order they came in; one built here puts versao
    // first.
    Gerador.wGrupo(u"infNFe "_s + (lido() && NFe.infNFe.IdAntesDaVersao ? id + u' ' + versao : versao + u' ' + id));
    gerarInfNFe();
    Gerador.wGrupo(u"/infNFe"_s);
    if (opcional(u"infNFeSupl"_s, !NFe.infNFeSupl.qrCode.isEmpty()))
        gerarInfNFeSupl();
    gerarSignature();
    Gerador.wGrupo(u"/NFe"_s);
    if (comProtocolo) {
        Gerador.wTexto(protocolo());
        Gerador.wGrupo(u"/nfeProc"_s);
    }
    Gerador.gtAjustarRegistros(NFe.infNFe.ID);
    // The pointer leads into NFe and serves this run only; it is dropped so that the field writer
    // does not keep it afterwards.
    Gerador.ElementosLidos = nullptr;
    return Gerador.ListaDeAlertas.isEmpty();
}

// Builds the key from the identification fields and writes back what comes out of it: the ID with
// its NFe prefix, the check digit and the numeric code. When avulsa has a CNPJ, that one goes into
// the key instead of the issuer's.
void TNFeW::gerarChave()
{
    const QString emitente = NFe.Avulsa.CNPJ.isEmpty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
    ChaveNFe = MontarChaveAcesso(NFe.Ide.cUF, NFe.Ide.dEmi, emitente, NFe.Ide.modelo, NFe.Ide.serie, NFe.Ide.nNF,
                                 TipoEmissaoToStr(NFe.Ide.tpEmis).toInt(), NFe.Ide.cNF);
    NFe.infNFe.ID = u"NFe"_s + ChaveNFe;
    // The last of the 44 digits.
    NFe.Ide.cDV = ChaveNFe.right(1).toInt();
    // A code read as zeros is kept below -1 (the reader's mark): written back as 0 it would make
    // the next run draw a random code and change the key of a document already issued.
    const int codigo = ChaveNFe.mid(35, 8).toInt();
    // The code sits after 2 + 4 + 14 + 2 + 3 + 9 + 1 = 35 digits (state, year and month, CNPJ,
    // model, series, number, emission type), hence mid(35, 8) above. A code of 12345678 is stored
    // whatever cNF held; a code of zeros leaves a cNF of -2 as it is.
    if (codigo != 0 || NFe.Ide.cNF >= -1)
        NFe.Ide.cNF = codigo;
}

// The key of a document read is part of what was signed and authorised: it is kept as read. One
// that its own fields would not give is reported, field by field, and still kept.
void TNFeW::conferirChaveLida()
{
    // Skips the three letters of the NFe prefix.
    ChaveNFe = NFe.infNFe.ID.mid(3);
    const TIde &ide = NFe.Ide;
    const QString emitente = NFe.Avulsa.CNPJ.isEmpty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
    // A cNF of 0 or less is passed as -2, the mark for a code of zeros, since 0 would have a
    // random code drawn and the comparison would fail by chance. The calculated check digit is cut
    // off with left(43) and the cDV that was read takes its place, so a wrong digit in the fields
    // shows up as a difference too.
    const QString campos = MontarChaveAcesso(ide.cUF, ide.dEmi, emitente, ide.modelo, ide.serie, ide.nNF,
                                             TipoEmissaoToStr(ide.tpEmis).toInt(), ide.cNF > 0 ? ide.cNF : -2)
                               .left(43) +
                           QString::number(ide.cDV);
    const QStringList diferentes = PartesDiferentesDaChave(ChaveNFe, campos, u"nNF"_s, u"cNF"_s);
    if (!diferentes.isEmpty())
        Gerador.wAlerta(u"A03"_s, u"Id"_s, u"Chave de acesso"_s,
                        u"A chave de acesso lida não confere com os campos da nota ("_s + diferentes.join(u", "_s) +
                            u"); a chave lida foi mantida"_s);
}

// The calls follow the sequence the layout fixes for the children of infNFe, so a new group has to
// be put in at its own place. The groups under opcional go by presence for a document read and by
// the rule given here for one built.
void TNFeW::gerarInfNFe()
{
    gerarIde();
    gerarEmit();
    if (opcional(u"avulsa"_s, !NFe.Avulsa.CNPJ.trimmed().isEmpty()))
        gerarAvulsa();
    // A built document of another model than 65 gets dest in any case. In an NFC-e the consumer
    // may be unnamed, so it needs a document number, a foreign id or an address in EX.
    if (opcional(u"dest"_s, !NFe.Dest.CNPJCPF.isEmpty() || !NFe.Dest.idEstrangeiro.isEmpty() ||
                                NFe.Dest.EnderDest.UF == u"EX" || NFe.Ide.modelo != 65))
        gerarDest();
    if (opcional(u"retirada"_s, !NFe.Retirada.xLgr.trimmed().isEmpty()))
        gerarLocal(NFe.Retirada, true);
    if (opcional(u"entrega"_s, !NFe.Entrega.xLgr.trimmed().isEmpty()))
        gerarLocal(NFe.Entrega, false);
    gerarAutXML();
    gerarDet();
    gerarTotal();
    gerarTransp();
    gerarCobr();
    // In 4.00 both models carry payments; in 3.00 and 3.10 only the models other than 55 do.
    if (versaoMinima(ve400) || (versaoMinima(ve300) && NFe.Ide.modelo != 55))
        gerarPag();
    if (versaoMinima(ve400))
        gerarInfIntermed();
    gerarInfAdic();
    gerarExporta();
    gerarCompra();
    gerarCana();
    if (versaoMinima(ve400))
        gerarInfRespTec();
    gerarAgropecuario();
}

// Writes the fields in layout order, with two groups of them moving by version: the dates
// (gerarDatasIde) and the references (gerarNFref). It relies on the key step having run, which
// sets cDV and, for a built document, the ID the code is cut from. An invalid value is written as
// given and raises an alert.
void TNFeW::gerarIde()
{
    const TIde &ide = NFe.Ide;
    Gerador.wGrupo(u"ide"_s, u"B01"_s);
    Gerador.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, ide.cUF, u"Código IBGE da UF"_s);
    if (!ValidarCodigoUF(ide.cUF))
        alertaInvalido(u"B02"_s, u"cUF"_s, u"Código IBGE da UF"_s);
    // A document read writes its own code, which may not be the one its key carries.
    const qint64 cNF = lido() ? qMax(ide.cNF, 0) : NFe.infNFe.ID.mid(38, 8).toLongLong();
    // Padded to eight digits: 42 goes out as 00000042, and the negative mark of a document read,
    // raised to 0 by qMax, as 00000000. For a built document the code starts at 38 in the ID, 3
    // letters of prefix plus 35 digits.
    Gerador.wCampo(tcStr, u"B03"_s, u"cNF"_s, 8, 8, 1, IntToStrZero(cNF, 8), u"Código do Documento Fiscal"_s);
    Gerador.wCampo(tcStr, u"B04"_s, u"natOp"_s, 1, 60, 1, ide.natOp, u"Descrição da Natureza da Operação"_s);
    // From 4.00 on the indicator belongs to the payment, where lerDetPag reads it.
    if (!versaoMinima(ve400))
        Gerador.wCampo(tcStr, u"B05"_s, u"indPag"_s, 1, 1, 1, IndicadorPagamentoToStr(ide.indPag),
                       u"Indicador da forma de pagamento"_s);
    Gerador.wCampo(tcInt, u"B06"_s, u"mod"_s, 2, 2, 1, ide.modelo, u"Modelo do Documento Fiscal"_s);
    Gerador.wCampo(tcInt, u"B07"_s, u"serie"_s, 1, 3, 1, ide.serie, u"Série do Documento Fiscal"_s);
    Gerador.wCampo(tcInt, u"B08"_s, u"nNF"_s, 1, 9, 1, ide.nNF, u"Numero do Documento Fiscal"_s);
    gerarDatasIde();
    Gerador.wCampo(tcStr, u"B11"_s, u"tpNF"_s, 1, 1, 1, TipoNFeToStr(ide.tpNF), u"Tipo do Documento Fiscal"_s);
    if (versaoMinima(ve300))
        Gerador.wCampo(tcStr, u"B11a"_s, u"idDest"_s, 1, 1, 1, DestinoOperacaoToStr(ide.idDest),
                       u"Destino da Operação"_s);
    Gerador.wCampo(tcInt, u"B12"_s, u"cMunFG"_s, 7, 7, 1, ide.cMunFG, u"Código do Município FG"_s);
    if (!CodigoMunicipioValido(ide.cMunFG))
        alertaInvalido(u"B12"_s, u"cMunFG"_s, u"Código do Município FG"_s);
    // Before 3.00 the references stand here, after cMunFG; from 3.00 on they close the group,
    // further down.
    if (!versaoMinima(ve300)) {
        gerarNFref();
        // gerarNFref opens groups under ids of its own, so the id of ide is set again for the
        // fields that follow. The later call needs no such step, as no field comes after it.
        Gerador.IDNivel = u"B01"_s;
    }
    Gerador.wCampo(tcStr, u"B21"_s, u"tpImp"_s, 1, 1, 1, TipoImpressaoToStr(ide.tpImp),
                   u"Formato de Impressão do Documento Auxiliar"_s);
    Gerador.wCampo(tcStr, u"B22"_s, u"tpEmis"_s, 1, 1, 1, TipoEmissaoToStr(ide.tpEmis), u"Tipo de Emissão"_s);
    Gerador.wCampo(tcInt, u"B23"_s, u"cDV"_s, 1, 1, 1, ide.cDV, u"Digito Verificador"_s);
    Gerador.wCampo(tcStr, u"B24"_s, u"tpAmb"_s, 1, 1, 1, TipoAmbienteToStr(ide.tpAmb),
                   u"Identificação do Ambiente"_s);
    Gerador.wCampo(tcStr, u"B25"_s, u"finNFe"_s, 1, 1, 1, FinalidadeNFeToStr(ide.finNFe),
                   u"Finalidade de emissão da NFe"_s);
    if (versaoMinima(ve300)) {
        Gerador.wCampo(tcStr, u"B25a"_s, u"indFinal"_s, 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
                       u"Indicador de Operação com Consumidor Final"_s);
        Gerador.wCampo(tcStr, u"B25b"_s, u"indPres"_s, 1, 1, 1, PresencaCompradorToStr(ide.indPres),
                       u"Indicador de Presença do Consumidor Final"_s);
    }
    if (versaoMinima(ve400))
        Gerador.wCampo(tcStr, u"B25b"_s, u"indIntermed"_s, 1, 1, 0, IndIntermedToStr(ide.indIntermed),
                       u"Indicador de Intermediador/marketplace"_s);
    Gerador.wCampo(tcStr, u"B26"_s, u"procEmi"_s, 1, 1, 1, ProcessoEmissaoToStr(ide.procEmi),
                   u"Processo de emissão do DF-e"_s);
    Gerador.wCampo(tcStr, u"B27"_s, u"verProc"_s, 1, 20, 1, ide.verProc, u"Versão do processo de emissão"_s);
    // Either the date or the reason is enough to bring out both fields, and both are written as
    // required ones.
    if (opcional(u"dhCont"_s, !EhDataNula(ide.dhCont.date()) || !ide.xJust.isEmpty())) {
        // 25 characters with the offset, 19 without it in the older layouts.
        if (versaoMinima(ve300))
            Gerador.wCampo(tcStr, u"B28"_s, u"dhCont"_s, 25, 25, 1, dataHoraUF(ide.dhCont),
                           u"Data e Hora da entrada em contingência"_s);
        else
            Gerador.wCampo(tcStr, u"B28"_s, u"dhCont"_s, 19, 19, 1,
                           ide.dhCont.toString(u"yyyy-MM-ddThh:mm:ss"_s), u"Data e Hora da entrada em contingência"_s);
        Gerador.wCampo(tcStr, u"B29"_s, u"xJust"_s, 1, 256, 1, ide.xJust, u"Justificativa da entrada em contingência"_s);
    }
    if (versaoMinima(ve300))
        gerarNFref();
    Gerador.wGrupo(u"/ide"_s);
}

// From 3.00 on date and time travel together in one field with the offset; before that dEmi and
// dSaiEnt are plain dates and the time of exit has its own field.
void TNFeW::gerarDatasIde()
{
    const TIde &ide = NFe.Ide;
    if (versaoMinima(ve300)) {
        Gerador.wCampo(tcStr, u"B09"_s, u"dhEmi"_s, 25, 25, 1, dataHoraUF(ide.dEmi), u"Data de emissão"_s);
        // A built NFC-e never gets dhSaiEnt, and a built NF-e only with a date. For a document
        // read the field is offered whatever the model, as an optional one.
        if (lido() || (NFe.Ide.modelo == 55 && !EhDataNula(ide.dSaiEnt.date())))
            Gerador.wCampo(tcStr, u"B10"_s, u"dhSaiEnt"_s, 25, 25, 0, dataHoraUF(ide.dSaiEnt),
                           u"Data de saída ou entrada da mercadoria/produto"_s);
        return;
    }
    Gerador.wCampo(tcDat, u"B09"_s, u"dEmi"_s, 10, 10, 1, ide.dEmi, u"Data de emissão"_s);
    Gerador.wCampo(tcDat, u"B10"_s, u"dSaiEnt"_s, 10, 10, 0, ide.dSaiEnt,
                   u"Data de saída ou entrada da mercadoria/produto"_s);
    // The time of exit means nothing without its date, so it is left out with it.
    if (!EhDataNula(ide.dSaiEnt.date()))
        Gerador.wCampo(tcHor, u"B10a"_s, u"hSaiEnt"_s, 8, 8, 0, ide.hSaiEnt.time(),
                       u"Hora de saída ou entrada da mercadoria/produto"_s);
}

// One NFref group goes out for an entry of the list, filled by whichever reference it holds.
// refNFe wins over refNFeSig when both are set; the other kinds are tested one by one, with a
// number above 0 or a non-empty text as the sign that they are there.
void TNFeW::gerarNFref()
{
    const QString descChave = u"Chave de acesso das NF-e referenciadas"_s;
    for (int i = 0; i < NFe.Ide.NFref.Count(); ++i) {
        const TNFrefCollectionItem &ref = NFe.Ide.NFref[i];
        Gerador.wGrupo(u"NFref"_s, u"B12a"_s);
        if (!ref.refNFe.isEmpty()) {
            Gerador.wCampo(tcEsp, u"B13"_s, u"refNFe"_s, 44, 44, 1, ChaveAcessoSemFormatacao(ref.refNFe), descChave);
            // The check runs on the bare key, the same text that was written, so punctuation in
            // the given key raises no alert.
            if (!ChaveAcessoValidaNFe(ChaveAcessoSemFormatacao(ref.refNFe)))
                alertaInvalido(u"B13"_s, u"refNFe"_s, descChave);
        } else if (!ref.refNFeSig.isEmpty()) {
            Gerador.wCampo(tcEsp, u"B13"_s, u"refNFeSig"_s, 44, 44, 1, ChaveAcessoSemFormatacao(ref.refNFeSig), descChave);
        }
        if (ref.RefNF.nNF > 0)
            gerarRefNF(ref.RefNF);
        if (ref.RefNFP.nNF > 0)
            gerarRefNFP(ref.RefNFP);
        if (!ref.refCTe.isEmpty()) {
            const QString desc = u"Chave de acesso do CT-e referenciado"_s;
            Gerador.wCampo(tcEsp, u"B20i"_s, u"refCTe"_s, 44, 44, 1, ChaveAcessoSemFormatacao(ref.refCTe), desc);
            if (!ChaveAcessoValidaNFe(ChaveAcessoSemFormatacao(ref.refCTe)))
                alertaInvalido(u"B20i"_s, u"refCTe"_s, desc);
        }
        if (!ref.RefECF.nCOO.isEmpty()) {
            Gerador.wGrupo(u"refECF"_s, u"B20j"_s);
            Gerador.wCampo(tcStr, u"B20k"_s, u"mod"_s, 2, 2, 1, ECFModRefToStr(ref.RefECF.modelo),
                           u"Modelo do Documento Fiscal"_s);
            // nECF and nCOO are kept as text; one that is no number becomes 0 here.
            Gerador.wCampo(tcInt, u"B20l"_s, u"nECF"_s, 3, 3, 1, ref.RefECF.nECF.toInt(),
                           u"Número de ordem seqüencial do ECF"_s);
            Gerador.wCampo(tcInt, u"B20m"_s, u"nCOO"_s, 6, 6, 1, ref.RefECF.nCOO.toInt(),
                           u"Número do Contador de Ordem de Operação - COO"_s);
            Gerador.wGrupo(u"/refECF"_s);
        }
        Gerador.wGrupo(u"/NFref"_s);
    }
    // Counted after the loop: the entries beyond 999 are written too and the alert is the only
    // effect.
    alertaOcorrencias(u"B12a"_s, u"NFref"_s, NFe.Ide.NFref.Count(), 999, u"Quantidade de Documento Fiscal"_s);
}

void TNFeW::gerarRefNF(const TRefNF &ref)
{
    Gerador.wGrupo(u"refNF"_s, u"B14"_s);
    Gerador.wCampo(tcInt, u"B15"_s, u"cUF"_s, 2, 2, 1, ref.cUF, u"Código IBGE da UF"_s);
    if (!ValidarCodigoUF(ref.cUF))
        alertaInvalido(u"B15"_s, u"cUF"_s, u"Código IBGE da UF"_s);
    Gerador.wCampo(tcEsp, u"B16"_s, u"AAMM"_s, 4, 4, 1, ref.AAMM, u"Ano e Mês"_s);
    if (!ValidarAAMM(ref.AAMM))
        Gerador.wAlerta(u"B16"_s, u"AAMM"_s, u"Ano e Mês"_s, u"Periodo inválido"_s);
    // 1058 is the country code that NormalizarMunicipioUF takes as home, so the CNPJ is handled as
    // that of a company in Brazil.
    Gerador.wCampoCNPJ(u"B17"_s, ref.CNPJ, 1058, true);
    Gerador.wCampo(tcInt, u"B18"_s, u"mod"_s, 2, 2, 1, ref.modelo, u"Modelo do Documento Fiscal"_s);
    // Which models may be referenced depends on the layout, so the document's version goes into
    // the test.
    if (!CodigoPermitidoNaVersao(ref.modelo, NFe.infNFe.Versao))
        Gerador.wAlerta(u"B18"_s, u"mod"_s, u"Modelo do Documento Fiscal"_s, u"Modelo de documento inválido"_s);
    Gerador.wCampo(tcInt, u"B19"_s, u"serie"_s, 1, 3, 1, ref.serie, u"Série do Documento Fiscal"_s);
    Gerador.wCampo(tcInt, u"B20"_s, u"nNF"_s, 1, 9, 1, ref.nNF, u"Número do Documento Fiscal"_s);
    Gerador.wGrupo(u"/refNF"_s);
}

void TNFeW::gerarRefNFP(const TRefNFP &ref)
{
    Gerador.wGrupo(u"refNFP"_s, u"B20a"_s);
    Gerador.wCampo(tcInt, u"B20b"_s, u"cUF"_s, 2, 2, 1, ref.cUF, u"Código IBGE da UF"_s);
    if (!ValidarCodigoUF(ref.cUF))
        alertaInvalido(u"B20b"_s, u"cUF"_s, u"Código IBGE da UF"_s);
    Gerador.wCampo(tcEsp, u"B20c"_s, u"AAMM"_s, 4, 4, 1, ref.AAMM, u"Ano e Mês"_s);
    if (!ValidarAAMM(ref.AAMM))
        Gerador.wAlerta(u"B20c"_s, u"AAMM"_s, u"Ano e Mês"_s, u"Periodo inválido"_s);
    // Two ids are passed because the one value may be a CNPJ or a CPF, and the two are distinct
    // fields of the layout.
    Gerador.wCampoCNPJCPF(u"B20d"_s, u"B20e"_s, ref.CNPJCPF, true, true);
    Gerador.wCampo(tcStr, u"B20f"_s, u"IE"_s, 1, 14, 1, ref.IE, u"Inscrição Estadual"_s);
    // The model is text in this group, unlike in refNF: "04" becomes 4, and a text that is no
    // number becomes 0.
    Gerador.wCampo(tcInt, u"B20f"_s, u"mod"_s, 2, 2, 1, ref.modelo.toInt(), u"Modelo do Documento Fiscal"_s);
    Gerador.wCampo(tcInt, u"B20g"_s, u"serie"_s, 1, 3, 1, ref.serie, u"Série do Documento Fiscal"_s);
    Gerador.wCampo(tcInt, u"B20h"_s, u"nNF"_s, 1, 9, 1, ref.nNF, u"Número do Documento Fiscal"_s);
    Gerador.wGrupo(u"/refNFP"_s);
}

// An address abroad is always written as 9999999, "EXTERIOR", "EX". With NormatizarMunicipios a
// missing code is found from the name and state, or else a missing name and state from the code;
// what the list does not know is left as given (a code of 0) or empty.
void TNFeW::NormalizarMunicipioUF(int &cMun, QString &xMun, QString &UF, int cPais) const
{
    // A document read keeps its places as written.
    if (lido())
        return;
    // Done even with NormatizarMunicipios off. The values set here also pass by both lookups
    // below: the code is not 0 and the name is not empty. The arguments are references, so the
    // caller's variables are what changes.
    if (cPais != 1058) {
        cMun = 9999999;
        xMun = u"EXTERIOR"_s;
        UF = u"EX"_s;
    }
    if (!Opcoes.NormatizarMunicipios)
        return;
    // A code of 0 is looked up by name and state. The other way round needs a code and an empty
    // name, so a name already given is never replaced by the list; 9999999 is kept out because it
    // stands for an address abroad.
    if (cMun == 0 && xMun != u"EXTERIOR")
        cMun = CodigoIBGEPorMunicipio(xMun, UF, Opcoes.PathArquivoMunicipios);
    else if (xMun.isEmpty() && cMun != 9999999)
        MunicipioEUFPorCodigoIBGE(cMun, Opcoes.PathArquivoMunicipios, true, UF, xMun);
}

} // namespace docfiscal
