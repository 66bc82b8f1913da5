// TCTeW: the document frame, the key, the roots and wrapper, the identification, the complement
// and the protocol text.
#include "documents/cte/xml/CTeW.h"

#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"
#include "documents/dfe/FusoHorario.h"
#include "documents/dfe/TrechosXml.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;
using namespace docfiscal;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Declared on the wrapper and again on the root, so the root element reads the same whether or not
// a wrapper goes round it.
const QString kNamespaceCTe = u"http://www.portalfiscal.inf.br/cte"_s;

// The element names of one model. versaoNaRaiz tells whether the root repeats the versao
// attribute; the wrapper and infCte carry it for each model. The pointers refer to string
// literals, so they stay valid for the whole run.
struct TRaizes {
    const char16_t *wrapper;
    const char16_t *raiz;
    bool versaoNaRaiz;
};

// A plain CT-e takes the default branch, and so would a model value added later without a case of
// its own.
TRaizes raizes(TModeloCTe modelo)
{
    switch (modelo) {
    case moCTeOS: return {u"cteOSProc", u"CTeOS", true};
    case moGTVe: return {u"GTVeProc", u"GTVe", true};
    case moCTeSimp: return {u"cteSimpProc", u"CTeSimp", false};
    default: return {u"cteProc", u"CTe", false};
    }
}

// Text that trims down to nothing counts as not filled, so a field holding only blanks does not
// open an optional group.
bool preenchido(const QString &texto)
{
    return !TrimFiscal(texto).isEmpty();
}

} // namespace

// The writer keeps a reference, not a copy: the model must outlive it, and gerarChave writes the
// Id, check digit and numeric code back into the caller's object.
TCTeW::TCTeW(TCTe &cte) : CTe(cte)
{
    Gerador.FIgnorarTagNivel = u"|?xml version|CTe xmlns|infCte versao|ObsCont|ObsFisco|"_s;
    Gerador.Opcoes.QuebraLinha = u"|"_s;
}

double TCTeW::versaoLayout() const
{
    return VersaoDF == ve400 ? 4 : VersaoDF == ve300 ? 3 : 2;
}

// Printed from the number in the model, not from VersaoDF, with two decimals and a point in any
// locale: 3 gives versao="3.00".
QString TCTeW::versaoAtributo() const
{
    return u"versao=\""_s + QString::number(CTe.infCTe.versao, 'f', 2) + u'"';
}

// An invalid or null date gives empty text. An offset recorded for the tag when the document was
// read wins over the one worked out from the issuing state, since recomputing it could change the
// text of a signed document. Without a tag there is no look-up, and the state's offset is used.
QString TCTeW::dataHoraUF(const QDateTime &dataHora, const QString &tag) const
{
    if (!dataHora.isValid() || EhDataNula(dataHora.date()))
        return QString();
    const QString lido = tag.isEmpty() ? QString() : CTe.FusosLidos.value(tag);
    if (!lido.isEmpty())
        return dataHora.toString(u"yyyy-MM-ddThh:mm:ss"_s) + lido;
    return DataHoraComFuso(dataHora, CodigoUFToUF(CTe.ide.cUF));
}

void TCTeW::alertaInvalido(const QString &id, const QString &tag, const QString &descricao)
{
    // Only records the problem: the field already written stays, but GerarXml will return false.
    Gerador.wAlerta(id, tag, descricao, u"Conteúdo inválido"_s);
}

void TCTeW::alertaOcorrencias(const QString &id, const QString &tag, qsizetype quantidade, int maximo,
                              const QString &descricao, const QString &limite)
{
    // The limit itself is still allowed: with a maximum of 990, the alert comes at 991 items.
    // Nothing is cut from the list. `limite` changes only the wording of the message, never the
    // comparison.
    if (quantidade > maximo)
        Gerador.wAlerta(id, tag, descricao,
                        u"Número de ocorrências maior que o máximo permitido - Máximo "_s +
                            (limite.isEmpty() ? QString::number(maximo) : limite));
}

// Clears what the last run left, settles model, layout and key, then writes wrapper, root, infCte,
// supplement, signature and protocol in document order. Model and layout come first because nearly
// every later step branches on them, and the key comes before the frame because infCte prints it
// in its Id attribute. Alerts do not stop the writing; they only turn the result to false.
bool TCTeW::GerarXml()
{
    Gerador.ListaDeAlertas.clear();
    Gerador.LayoutArquivoTXT.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();
    // A document read keeps what it had and lacked; the fill-ins below are for documents built here.
    Gerador.ElementosLidos = lido() ? &CTe.ElementosLidos : nullptr;
    Gerador.ReiniciarCaminho();
    ModeloDF = ModeloDoCTe(CTe.ide);
    bool conhecida = false;
    VersaoDF = DblToVersaoCTe(conhecida, CTe.infCTe.versao);
    if (lido())
        conferirChaveLida();
    else
        gerarChave();
    const TRaizes r = raizes(ModeloDF);
    const QString wrapper = QString::fromUtf16(r.wrapper), raiz = QString::fromUtf16(r.raiz);
    const QString xmlns = u"xmlns=\""_s + kNamespaceCTe + u'"';
    // Decided once, before any group is open, and kept: the same answer must open the wrapper here
    // and close it at the end. For a document built here, a filled protocol number is what calls
    // for the wrapper.
    const bool comProtocolo = opcional(wrapper, preenchido(CTe.procCTe.nProt));
    if (comProtocolo)
        Gerador.wGrupo(wrapper + u' ' + versaoAtributo() + u' ' + xmlns);
    Gerador.wGrupo(raiz + u' ' + xmlns + (r.versaoNaRaiz ? u' ' + versaoAtributo() : QString()));
    Gerador.wGrupo(u"infCte "_s + versaoAtributo() + u" Id=\""_s + CTe.infCTe.Id + u'"');
    gerarCorpo();
    Gerador.wGrupo(u"/infCte"_s);
    if (opcional(u"infCTeSupl"_s, !CTe.infCTeSupl.qrCodCTe.isEmpty()))
        gerarInfCTeSupl();
    // The signature belongs inside the root but outside infCte, so it has to come after the
    // closing of infCte and before that of the root.
    gerarSignature();
    Gerador.wGrupo(u'/' + raiz);
    if (comProtocolo) {
        // The protocol is ready-made XML, put in as text after the root has closed and while the
        // wrapper is still open; protocolo works out its element paths from that position.
        Gerador.wTexto(protocolo());
        Gerador.wGrupo(u'/' + wrapper);
    }
    Gerador.gtAjustarRegistros(CTe.infCTe.Id);
    // The pointer leads into the model and is lent for this run only, so the field writer does not
    // hold it between runs.
    Gerador.ElementosLidos = nullptr;
    return Gerador.ListaDeAlertas.isEmpty();
}

// Builds the key from the model and stores it as the Id, then copies the parts the key fixed back
// into ide. It must run before gerarIde, which prints cCT and cDV from there.
void TCTeW::gerarChave()
{
    TIde &ide = CTe.ide;
    FChaveCTe = MontarChaveAcesso(ide.cUF, ide.dhEmi, CTe.Emit.CNPJ, ide.modelo, ide.serie, ide.nCT,
                                  TipoEmissaoToStr(ide.tpEmis).toInt(), ide.cCT);
    CTe.infCTe.Id = u"CTe"_s + FChaveCTe;
    // A part too long for its place gives no key: said here, or the document would go out
    // with an Id the authority refuses and no word why.
    if (FChaveCTe.isEmpty()) {
        Gerador.wAlerta(u"#002"_s, u"Id"_s, u"Chave de acesso"_s,
                        u"Não foi possível montar a chave de acesso: um dos campos que a compõem excede o seu tamanho"_s);
        // Going on would read digits out of an empty string, and cDV and cCT would both be
        // overwritten with 0.
        return;
    }
    // The check digit is the last of the 44 characters, and the code is the eight before it, at
    // offsets 35 to 42. Taking both from the key makes the fields in ide agree with it, whatever
    // code the key was built with.
    ide.cDV = FChaveCTe.right(1).toInt();
    ide.cCT = FChaveCTe.mid(35, 8).toInt();
}

// The key of a document read is part of what was signed and authorised: it is kept as read. One
// that its own fields would not give is reported, field by field, and still kept.
void TCTeW::conferirChaveLida()
{
    FChaveCTe = ChaveAcessoSemFormatacao(CTe.infCTe.Id);
    const TIde &ide = CTe.ide;
    // Only the first 43 characters come from the rebuilt key; the last is the cDV field as read.
    // That way a wrong cDV is reported under its own name instead of being hidden by a freshly
    // computed digit. If no key can be built, only that digit is left and practically every part
    // is reported.
    const QString campos = MontarChaveAcesso(ide.cUF, ide.dhEmi, CTe.Emit.CNPJ, ide.modelo, ide.serie, ide.nCT,
                                             TipoEmissaoToStr(ide.tpEmis).toInt(), ide.cCT > 0 ? ide.cCT : -2)
                               .left(43) +
                           QString::number(ide.cDV);
    // Offsets and lengths of the key's parts. They are contiguous and add up to 44
    // (2+4+14+2+3+9+1+8+1), so no character goes uncompared. An nCT of 123, for instance, stands
    // as 000000123 at offsets 25 to 33.
    static const struct {
        int inicio, tamanho;
        const char16_t *campo;
    } kPartes[] = {{0, 2, u"cUF"},  {2, 4, u"dhEmi"}, {6, 14, u"CNPJ"},  {20, 2, u"mod"}, {22, 3, u"serie"},
                   {25, 9, u"nCT"}, {34, 1, u"tpEmis"}, {35, 8, u"cCT"}, {43, 1, u"cDV"}};
    QStringList diferentes;
    for (const auto &parte : kPartes)
        if (FChaveCTe.mid(parte.inicio, parte.tamanho) != campos.mid(parte.inicio, parte.tamanho))
            diferentes << QString::fromUtf16(parte.campo);
    // One alert names all the differing fields together, and infCTe.Id is not touched.
    if (!diferentes.isEmpty())
        Gerador.wAlerta(u"#002"_s, u"Id"_s, u"Chave de acesso"_s,
                        u"A chave de acesso lida não confere com os campos do conhecimento ("_s +
                            diferentes.join(u", "_s) + u"); a chave lida foi mantida"_s);
}

// The order of the calls is the order of the elements in the document, so a new group has to be
// put in at its place in the layout and not just appended. Identification, complement and issuer
// open each model; the rest depends on ModeloDF.
void TCTeW::gerarCorpo()
{
    gerarIde();
    gerarCompl();
    gerarEmit();
    const TpcteTipoCTe tipo = CTe.ide.tpCTe;
    switch (ModeloDF) {
    case moCTe:
    case moCTeOS:
        // The CT-e lists its parties one by one, while the CT-e OS has a single taker group.
        // Values and taxes are then written alike for both.
        if (ModeloDF == moCTe) {
            gerarRem();
            gerarExped();
            gerarReceb();
            gerarDest();
        } else {
            gerarToma();
        }
        gerarVPrest();
        gerarImp();
        // The kind of CT-e picks the content group: normal and substitute share one, a complement
        // has its own, and an annulment is written only before layout 4.00.
        if (tipo == tcNormal || tipo == tcSubstituto)
            gerarInfCTeNorm();
        if (tipo == tcComplemento)
            gerarInfCteComp();
        if (tipo == tcAnulacao && !v4())
            gerarInfCteAnu();
        break;
    case moGTVe:
        gerarRem();
        gerarDest();
        gerarOrigemDestino(CTe.origem, u"origem"_s, 118);
        // Each address takes its number as the ID of its first field and the one before it for the
        // group: 118 covers #117 to #126, so 128 starts the second at #127 without overlap.
        gerarOrigemDestino(CTe.destino, u"destino"_s, 128);
        gerarDetGTV();
        break;
    case moCTeSimp:
        gerarToma();
        gerarInfCarga(CTe.infCarga);
        gerarDet();
        gerarInfModalSimplificado();
        gerarCobr(CTe.cobr);
        gerarInfCteSub(CTe.infCteSub);
        gerarImp();
        gerarTotal();
        break;
    }
    gerarAutXML();
    // v3() means 3.00 or later, so 4.00 is included; only the 2.00 layout goes without this group.
    if (v3())
        gerarInfRespTec();
}

void TCTeW::gerarIde()
{
    const TIde &ide = CTe.ide;
    Gerador.wGrupo(u"ide"_s, u"#004"_s);
    // The table is walked field by field, not handed over whole, because date-times need an offset
    // from 3.00 on. Each other field goes out as a table of one, which keeps the table's order.
    for (const TCampoXML<TIde> &campo : CamposIdeDoModelo(ModeloDF)) {
        if (v3() && CampoDataHoraIde(campo.TAG))
            gerarDataHora(campo);
        else
            campos(TCamposXML<TIde>{campo}, ide);
    }
    if (!CodigoUFValido(ide.cUF))
        alertaInvalido(u"#005"_s, u"cUF"_s, u"Código IBGE da UF"_s);
    if (!CodigoMunicipioValido(ide.cMunEnv))
        alertaInvalido(u"#022"_s, u"cMunEnv"_s, u"Código do Município onde o CT-e está sendo emitido"_s);
    if (!UFValida(ide.UFEnv))
        alertaInvalido(u"#024"_s, u"UFEnv"_s, u"Sigla da UF"_s);
    // The CT-e OS gets none of the route checks: its route is optional.
    if (ModeloDF == moCTe) {
        if (!CodigoMunicipioValido(ide.cMunIni))
            alertaInvalido(u"#027"_s, u"cMunIni"_s, QString());
        if (!CodigoMunicipioValido(ide.cMunFim))
            alertaInvalido(u"#030"_s, u"cMunFim"_s, QString());
    }
    // The simplified CT-e has its start and end states checked here, but its municipalities belong
    // to each leg and are checked in gerarDet.
    if (ModeloDF == moCTe || ModeloDF == moCTeSimp) {
        if (!UFValida(ide.UFIni))
            alertaInvalido(u"#029"_s, u"UFIni"_s, u"Sigla da UF"_s);
        if (!UFValida(ide.UFFim))
            alertaInvalido(u"#032"_s, u"UFFim"_s, u"Sigla da UF"_s);
    }
    gerarTomadorIde();
    if (ModeloDF == moCTeOS)
        gerarInfPercurso();
    for (const TCampoXML<TIde> &campo : CamposIdeContingencia()) {
        // A contingency field with no condition is always let through. For a document read the
        // condition is not asked at all, so a field it had is not dropped by a rule meant for new
        // documents.
        if (!lido() && campo.opcoes.se && !campo.opcoes.se(ide))
            continue;
        if (v3() && CampoDataHoraIde(campo.TAG))
            gerarDataHora(campo);
        else
            campos(TCamposXML<TIde>{campo}, ide);
    }
    Gerador.wGrupo(u"/ide"_s);
}

// From 3.00 on a date-time of ide carries the issuing state's offset: 25 characters of text.
void TCTeW::gerarDataHora(const TCampoXML<TIde> &campo)
{
    // A missing date arrives here as empty text, and the occurrences from the table go along with
    // it to wCampo.
    Gerador.wCampo(tcStr, campo.ID, campo.TAG, 25, 25, campo.ocorrencias, dataHoraUF(campo.valor(CTe.ide).dataHora(), campo.TAG),
                   campo.Descricao);
}

void TCTeW::gerarTomadorIde()
{
    // The other two models name their taker in the body, through gerarToma, and not inside ide.
    if (ModeloDF != moCTe && ModeloDF != moGTVe)
        return;
    const TIde &ide = CTe.ide;
    const bool outro = preenchido(ide.toma4.xNome);
    // The same group has three names: toma03 in 2.00, and from 3.00 on toma3 for the CT-e and toma
    // for the GTV-e.
    const QString grupo = !v3() ? u"toma03"_s : ModeloDF == moCTe ? u"toma3"_s : u"toma"_s;
    if (opcional(grupo, !outro)) {
        Gerador.wGrupo(grupo, u"#035"_s);
        Gerador.wCampo(tcStr, u"#036"_s, u"toma"_s, 1, 1, 1, TomadorToStr(ide.toma03.Toma), u"Tomador do Serviço"_s);
        Gerador.wGrupo(u'/' + grupo);
    }
    if (opcional(ModeloDF == moCTe ? u"toma4"_s : u"tomaTerceiro"_s, preenchido(ide.toma4.IE) || outro))
        gerarToma4();
}

void TCTeW::gerarInfPercurso()
{
    for (const auto *uf : itens(CTe.ide.infPercurso)) {
        // For a document built here each item is written; for one read, the item goes out only if
        // the element was there. The other lists use the same test.
        if (!opcional(u"infPercurso"_s, true))
            continue;
        Gerador.wGrupo(u"infPercurso"_s, u"#023"_s);
        Gerador.wCampo(tcStr, u"#024"_s, u"UFPer"_s, 2, 2, 1, uf->UFPer, u"Sigla da UF do percurso do veículo"_s);
        Gerador.wGrupo(u"/infPercurso"_s);
    }
    alertaOcorrencias(u"#023"_s, u"infPercurso"_s, CTe.ide.infPercurso.Count(), 25);
}

// Tells whether compl would have any content, by the same choice per model that gerarCompl makes.
// The two must change together: a field written there but not tested here would be lost when it is
// the only one filled. A GTV-e with nothing but xRota gets no compl, since it writes no fluxo.
bool TCTeW::complPreenchido() const
{
    const TCompl &c = CTe.Compl;
    const TFluxo &f = c.fluxo;
    const bool fluxo = preenchido(f.xOrig) || preenchido(f.xDest) || preenchido(f.xRota) || f.pass.Count() > 0;
    // Delivery needs both a kind of date and a kind of time; one alone does not count.
    // gerarEntrega applies the same rule.
    const bool entrega = c.Entrega.TipoData != tdNaoInformado && c.Entrega.TipoHora != thNaoInformado;
    const bool comum = preenchido(c.xCaracAd) || preenchido(c.xCaracSer) || preenchido(c.xObs) ||
                       c.ObsCont.Count() > 0 || c.ObsFisco.Count() > 0;
    switch (ModeloDF) {
    case moCTe:
        return comum || preenchido(c.xEmi) || fluxo || entrega || preenchido(c.origCalc) || preenchido(c.destCalc);
    case moCTeOS: return comum || preenchido(c.xEmi) || fluxo;
    case moCTeSimp: return comum || fluxo;
    case moGTVe: return comum || preenchido(c.xEmi);
    }
    return comum;
}

void TCTeW::gerarCompl()
{
    if (!opcional(u"compl"_s, complPreenchido()))
        return;
    const TCompl &c = CTe.Compl;
    const bool cte = ModeloDF == moCTe;
    Gerador.wGrupo(u"compl"_s, u"#059"_s);
    using U = TUsoCampo<TCompl>;
    // The fields of the table are written in two goes because fluxo and Entrega stand between them
    // in the layout.
    campos(SelecaoCampos(CamposCompl(), {U{u"xCaracAd"}, U{u"xCaracSer"}, U{.tag = u"xEmi", .usado = ModeloDF != moCTeSimp}}),
           c);
    if (ModeloDF != moGTVe)
        gerarFluxo();
    if (cte)
        gerarEntrega();
    campos(SelecaoCampos(CamposCompl(),
                         {U{.tag = u"origCalc", .usado = cte}, U{.tag = u"destCalc", .usado = cte}, U{u"xObs"}}),
           c);
    gerarObservacoes(c.ObsCont, u"ObsCont"_s, u"#091"_s, u"#092"_s, CamposObsCont(), 10,
                     u"Observações de interesse do Contribuite"_s);
    gerarObservacoes(c.ObsFisco, u"ObsFisco"_s, u"#094"_s, u"#095"_s, CamposObsFisco(), 10,
                     u"Observações de interesse do Fisco"_s);
    Gerador.wGrupo(u"/compl"_s);
}

void TCTeW::gerarFluxo()
{
    const TFluxo &f = CTe.Compl.fluxo;
    if (!opcional(u"fluxo"_s, preenchido(f.xOrig) || preenchido(f.xDest) || preenchido(f.xRota) || f.pass.Count() > 0))
        return;
    Gerador.wGrupo(u"fluxo"_s, u"#063"_s);
    // xOrig goes before the passages and the other fields after them, so the table is split around
    // the list. SemCampos takes whatever is left, so a field added to the table lands after the
    // passages.
    campos(SelecaoCampos(CamposFluxo(), {TUsoCampo<TFluxo>{u"xOrig"}}), f);
    for (const auto *passagem : itens(f.pass)) {
        if (!opcional(u"pass"_s, true))
            continue;
        Gerador.wGrupo(u"pass"_s, u"#065"_s);
        campos(CamposPass(), *passagem);
        Gerador.wGrupo(u"/pass"_s);
    }
    alertaOcorrencias(u"#065"_s, u"pass"_s, f.pass.Count(), 990, u"Passagens"_s);
    campos(SemCampos(CamposFluxo(), {u"xOrig"}), f);
    Gerador.wGrupo(u"/fluxo"_s);
}

void TCTeW::gerarEntrega()
{
    const TEntrega &e = CTe.Compl.Entrega;
    if (!opcional(u"Entrega"_s, e.TipoData != tdNaoInformado && e.TipoHora != thNaoInformado))
        return;
    Gerador.wGrupo(u"Entrega"_s, u"#069"_s);
    const auto grupo = [this](const QString &tag, const QString &id, const auto &tabela, const auto &valores) {
        Gerador.wGrupo(tag, id);
        campos(tabela, valores);
        Gerador.wGrupo(u'/' + tag);
    };
    switch (e.TipoData) {
    case tdSemData: grupo(u"semData"_s, u"#070"_s, CamposSemData(), e.semData); break;
    // On, up to and from a given date share one group with a single date. The times below are
    // grouped in the same way.
    case tdNaData:
    case tdAteData:
    case tdApartirData: grupo(u"comData"_s, u"#072"_s, CamposComData(), e.comData); break;
    case tdNoPeriodo: grupo(u"noPeriodo"_s, u"#075"_s, CamposNoPeriodo(), e.noPeriodo); break;
    // Reached only for a document read that had Entrega, since for one built here the test at the
    // top has already returned.
    case tdNaoInformado: break;
    }
    switch (e.TipoHora) {
    case thSemHorario: grupo(u"semHora"_s, u"#079"_s, CamposSemHora(), e.semHora); break;
    case thNoHorario:
    case thAteHorario:
    case thApartirHorario: grupo(u"comHora"_s, u"#081"_s, CamposComHora(), e.comHora); break;
    case thNoIntervalo: grupo(u"noInter"_s, u"#084"_s, CamposNoInter(), e.noInter); break;
    case thNaoInformado: break;
    }
    Gerador.wGrupo(u"/Entrega"_s);
}

void TCTeW::gerarObservacoes(const TObsContCollection &lista, const QString &tag, const QString &idLista,
                             const QString &idGrupo, const TCamposXML<TObsContCollectionItem> &tabela, int max,
                             const QString &descricao)
{
    for (const auto *obs : itens(lista)) {
        if (!opcional(tag, true))
            continue;
        // The field's name is outside text like any value: escaped, it cannot end the attribute.
        Gerador.wGrupo(tag + u" xCampo=\""_s + EscaparAtributoXML(obs->xCampo) + u'"', idGrupo);
        campos(tabela, *obs);
        Gerador.wGrupo(u'/' + tag);
    }
    // Each group carries idGrupo; idLista serves only this alert about the length of the list.
    // Observations past the limit are written all the same.
    alertaOcorrencias(idLista, tag, lista.Count(), max, descricao);
}

// Returns text instead of writing through the open groups, so the path of each element is put
// together by hand and looked up in the list of elements read. Call it only at the point where
// protCTe will stand.
QString TCTeW::protocolo() const
{
    const TProcCTe &p = CTe.procCTe;
    // The protocol of a document read has the elements it had; one built here has them all.
    const QString infProt = Gerador.ProximoCaminho(u"protCTe"_s) + u"/infProt/"_s;
    const auto elemento = [&](const QString &tag, const QString &valor) {
        return lido() && !CTe.ElementosLidos.Contem(infProt + tag) ? QString() : ElementoTextoXML(tag, valor);
    };
    const QString id = p.Id.isEmpty() ? QString() : u" Id=\""_s + EscaparAtributoXML(p.Id) + u'"';
    QString xml = u"<protCTe "_s + versaoAtributo() + u"><infProt"_s + id + u'>' +
                  elemento(u"tpAmb"_s, TipoAmbienteToStr(p.tpAmb)) + elemento(u"verAplic"_s, p.verAplic) +
                  elemento(u"chCTe"_s, p.chCTe) + elemento(u"dhRecbto"_s, dataHoraUF(p.dhRecbto, u"dhRecbto"_s)) +
                  elemento(u"nProt"_s, p.nProt) + elemento(u"digVal"_s, p.digVal) +
                  elemento(u"cStat"_s, QString::number(p.cStat)) + elemento(u"xMotivo"_s, p.xMotivo) +
                  u"</infProt>"_s;
    // A code or a message is enough to bring out infFisco, and then both elements are written,
    // with cMsg as 0 if only the message is there.
    if (p.cMsg > 0 || !p.xMsg.isEmpty())
        xml += u"<infFisco>"_s + ElementoTextoXML(u"cMsg"_s, QString::number(p.cMsg)) +
               ElementoTextoXML(u"xMsg"_s, p.xMsg) + u"</infFisco>"_s;
    return xml + u"</protCTe>"_s;
}

} // namespace cte
