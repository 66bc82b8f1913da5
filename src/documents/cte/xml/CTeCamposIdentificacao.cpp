// The CT-e field tables of the identification and the complement, and the ide of each kind.
#include "documents/cte/xml/CTeCampos.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Describes the CT-e identification and complement as rows of data: value type, layout ID, tag,
// length limits, occurrences, the member or function pair that reaches the value, and options such
// as a version limit or a write condition. CamposIde holds the full set of ide rows, and
// CamposIdeDoModelo picks from it, by tag, the rows of one document kind, the kind being what
// ModeloDoCTe derives from the record. The reader runs the full set instead and then sets several
// members again by its own rules, so a changed row can affect both uses. Tables are function-local
// statics, built on the first call and shared by reference afterwards.
constexpr double kV3 = 3;

// Serves as the .escrita option of refCTE, so a key held with separators is reduced to its digits
// on the way out.
QString somenteDigitos(const QString &texto)
{
    return SomenteNumeros(texto);
}

// Fits the shared access key check to the .valido option of refCTE.
bool chaveValida(const QString &chave)
{
    return docfiscal::ChaveAcessoValida(chave);
}

// The document code is text of eight digits, zeros in front.
ValorCampo codigoCT(const TIde &ide)
{
    // The row fixes the length at exactly 8, so 1234 has to go out as 00001234.
    return IntToStrZero(ide.cCT, 8);
}
void lerCodigoCT(TIde &ide, const QVariant &lido)
{
    // The leading zeros vanish in the conversion: 00001234 is held as 1234. Text without digits
    // gives 0 here, but lerIde reads cCT again with inteiroExigido, which throws when the text is
    // not an integer.
    ide.cCT = SomenteNumeros(lido.toString()).toInt();
}

bool globalizado(const TIde &ide)
{
    // The kind is tested as well as the flag, so a flag left set on another kind does not send the
    // element. A value of tiNao is not sent either; the reader turns anything but "1" into tiNao
    // from layout 3 on.
    return ModeloDoCTe(ide) == moCTe && ide.indGlobalizado == tiSim;
}

bool contingenciaFSDA(const TIde &ide)
{
    // Both contingency rows use this one condition, so the moment and its justification go out
    // together or not at all.
    return ide.tpEmis == teFSDA;
}

using U = TUsoCampo<TIde>;

// The head every kind shares, up to tpCTe, and the place of issue with the mode and service.
const std::initializer_list<U> kCabeca = {U{u"cUF"},    U{u"cCT"},   U{u"CFOP"},  U{u"natOp"}, U{u"forPag"},
                                          U{u"mod"},    U{u"serie"}, U{u"nCT"},   U{u"dhEmi"}, U{u"tpImp"},
                                          U{u"tpEmis"}, U{u"cDV"},   U{u"tpAmb"}, U{u"tpCTe"}};
// The list has namespace scope, so its backing array lives as long as the list and can still be
// copied from when a table is first built.
const std::initializer_list<U> kEnvio = {U{u"refCTE"}, U{u"cMunEnv"}, U{u"xMunEnv"},
                                         U{u"UFEnv"},  U{u"modal"},   U{u"tpServ"}};

// The ide of one kind: the shared head, what the kind has up to the place of issue, the place,
// and what it has after it.
TCamposXML<TIde> ideDoModelo(std::initializer_list<U> antes, std::initializer_list<U> depois)
{
    // Copies the head, so the shared list stays as it is for the other kinds.
    std::vector<U> usos(kCabeca);
    // The order of these inserts is the order of the elements in the ide. For the plain CT-e it
    // gives 14 head rows, 3 before the place of issue, 6 for the place and 9 after it: 32 of the
    // 34 rows of CamposIde, without the two journey times.
    usos.insert(usos.end(), antes);
    usos.insert(usos.end(), kEnvio);
    usos.insert(usos.end(), depois);
    // The span points into the local vector, which dies on return; the selection therefore has to
    // come back as a table of its own. The tags must match those in CamposIde, so a tag renamed
    // there has to be renamed in these lists too.
    return SelecaoCampos(CamposIde(), std::span<const U>(usos));
}

} // namespace

TModeloCTe ModeloDoCTe(const TIde &ide)
{
    // Tested before the model because the simplified kinds are told by tpCTe alone: model 57 with
    // tcCTeSimp gives moCTeSimp, where the switch below would answer moCTe.
    if (ide.tpCTe == tcCTeSimp || ide.tpCTe == tcSubstCTeSimpl)
        return moCTeSimp;
    // Any other number, 57 or an unset 0 included, counts as a plain CT-e. LerXml calls this after
    // lerIde, which fills both members it depends on, and still compares the model with 57 itself
    // before reading the plain CT-e's groups.
    switch (ide.modelo) {
    case 64: return moGTVe;
    case 67: return moCTeOS;
    default: return moCTe;
    }
}

const TCamposXML<TIde> &CamposIde()
{
    using G = TIde;
    // The IDs are not unique: #013 stands on three moments and #020 on two rows, so a row is
    // identified by its tag. After running this table lerIde sets cCT, CFOP, forPag, retira,
    // indGlobalizado and the three moments once more; changing one of those rows alone does not
    // change what a read document ends up with. forPag, for one, keeps its earlier value unless
    // the layout is ve200.
    static const TCamposXML<G> c = {
        {tcInt, u"#005", u"cUF", 2, 2, 1, &G::cUF, u"Código IBGE da UF"},
        {tcStr, u"#006", u"cCT", 8, 8, 1, codigoCT, lerCodigoCT, u"Código do Documento Fiscal"},
        {tcInt, u"#007", u"CFOP", 4, 4, 1, &G::CFOP, u"CFOP"},
        {tcStr, u"#008", u"natOp", 1, 60, 1, &G::natOp, u"Descrição da Natureza da Operação"},
        {tcStr, u"#009", u"forPag", 1, 1, 1, &G::forPag, FormaPagamentoCTeToStr, StrToFormaPagamentoCTe,
         u"Indicador da forma de pagamento", {.ate = kV3}},
        {tcInt, u"#010", u"mod", 2, 2, 1, &G::modelo, u"Modelo do Documento Fiscal"},
        {tcInt, u"#011", u"serie", 1, 3, 1, &G::serie, u"Série do Documento Fiscal"},
        {tcInt, u"#012", u"nCT", 1, 9, 1, &G::nCT, u"Numero do Documento Fiscal"},
        {tcDatHor, u"#013", u"dhEmi", 19, 19, 1, &G::dhEmi, u"Data de emissão"},
        {tcStr, u"#014", u"tpImp", 1, 1, 1, &G::tpImp, TipoImpressaoToStr, StrToTipoImpressao,
         u"Formato de Impressão do Documento Auxiliar"},
        {tcStr, u"#015", u"tpEmis", 1, 1, 1, &G::tpEmis, TipoEmissaoToStr, StrToTipoEmissao, u"Tipo de Emissão"},
        {tcInt, u"#016", u"cDV", 1, 1, 1, &G::cDV, u"Digito Verificador"},
        {tcStr, u"#017", u"tpAmb", 1, 1, 1, &G::tpAmb, TipoAmbienteToStr, StrToTipoAmbiente,
         u"Identificação do Ambiente"},
        {tcStr, u"#018", u"tpCTe", 1, 1, 1, &G::tpCTe, TipoCTeToStr, StrToTipoCTe, u"Tipo do Conhecimento"},
        {tcStr, u"#019", u"procEmi", 1, 1, 1, &G::procEmi, ProcessoEmissaoToStr, StrToProcessoEmissao,
         u"Processo de emissão do DF-e"},
        {tcStr, u"#020", u"verProc", 1, 20, 1, &G::verProc, u"Versão do processo de emissão"},
        {tcStr, u"#020", u"indGlobalizado", 1, 1, 0, &G::indGlobalizado, IndicadorToStr, StrToIndicador,
         u"Indicador de CT-e Globalizado", {.desde = kV3, .se = globalizado}},
        {tcStr, u"#021", u"refCTE", 44, 44, 0, &G::refCTe, u"Chave de acesso do CT-e referenciado",
         {.ate = kV3, .escrita = somenteDigitos, .valido = chaveValida}},
        {tcInt, u"#022", u"cMunEnv", 7, 7, 1, &G::cMunEnv, u"Código do Município onde o CT-e está sendo emitido"},
        {tcStr, u"#023", u"xMunEnv", 2, 60, 1, &G::xMunEnv, u"Nome do município"},
        {tcStr, u"#024", u"UFEnv", 2, 2, 1, &G::UFEnv, u"Sigla da UF"},
        {tcStr, u"#025", u"modal", 2, 2, 1, &G::modal, ModalToStr, StrToModal, u"Tipo de Modal"},
        {tcStr, u"#026", u"tpServ", 1, 1, 1, &G::tpServ, TipoServicoToStr, StrToTipoServico, u"Tipo do Serviço"},
        {tcInt, u"#027", u"cMunIni", 7, 7, 1, &G::cMunIni, u""},
        {tcStr, u"#028", u"xMunIni", 2, 60, 1, &G::xMunIni, u"Nome do município"},
        {tcStr, u"#029", u"UFIni", 2, 2, 1, &G::UFIni, u"Sigla da UF"},
        {tcInt, u"#030", u"cMunFim", 7, 7, 1, &G::cMunFim, u""},
        {tcStr, u"#031", u"xMunFim", 2, 60, 1, &G::xMunFim, u"Nome do município"},
        {tcStr, u"#032", u"UFFim", 2, 2, 1, &G::UFFim, u"Sigla da UF"},
        {tcStr, u"#033", u"retira", 1, 1, 1, &G::retira, RetiraToStr, StrToRetira, u"Recebedor retira na Filial?"},
        {tcStr, u"#034", u"xDetRetira", 1, 160, 0, &G::xDetRetira, u"Detalhes da Retirada"},
        {tcStr, u"#035", u"indIEToma", 1, 1, 1, &G::indIEToma, IndIEDestToStr, StrToIndIEDest,
         u"Indicador de I.E. do tomador", {.desde = kV3}},
        {tcDatHor, u"#013", u"dhSaidaOrig", 19, 19, 1, &G::dhSaidaOrig, u""},
        {tcDatHor, u"#013", u"dhChegadaDest", 19, 19, 1, &G::dhChegadaDest, u""},
    };
    return c;
}

const TCamposXML<TIde> &CamposIdeDoModelo(TModeloCTe modelo)
{
    // The four selections are all built on the first call, whatever kind is asked for, and kept
    // for later calls.
    static const TCamposXML<TIde> cte = ideDoModelo(
        {U{u"procEmi"}, U{u"verProc"}, U{u"indGlobalizado"}},
        {U{u"cMunIni"}, U{u"xMunIni"}, U{u"UFIni"}, U{u"cMunFim"}, U{u"xMunFim"}, U{u"UFFim"}, U{u"retira"},
         U{u"xDetRetira"}, U{u"indIEToma"}});
    // The route of a CT-e OS is optional: a passenger service may have none.
    static const TCamposXML<TIde> os = ideDoModelo(
        {U{u"procEmi"}, U{u"verProc"}},
        {U{u"indIEToma"}, U{.tag = u"cMunIni", .ocorrencias = 0}, U{.tag = u"xMunIni", .ocorrencias = 0},
         U{.tag = u"UFIni", .ocorrencias = 0}, U{.tag = u"cMunFim", .ocorrencias = 0},
         U{.tag = u"xMunFim", .ocorrencias = 0}, U{.tag = u"UFFim", .ocorrencias = 0}});
    // The GTV-e has no procEmi and no route; it states the departure and arrival moments instead.
    static const TCamposXML<TIde> gtve =
        ideDoModelo({U{u"verProc"}}, {U{u"indIEToma"}, U{u"dhSaidaOrig"}, U{u"dhChegadaDest"}});
    // The simplified CT-e names the states at both ends of the route but not the municipalities,
    // and has no indIEToma in the ide: its taker group carries that code.
    static const TCamposXML<TIde> simp = ideDoModelo(
        {U{u"procEmi"}, U{u"verProc"}}, {U{u"UFIni"}, U{u"UFFim"}, U{u"retira"}, U{u"xDetRetira"}});
    // A kind without a case of its own gets the plain CT-e table, so a new kind must be added here
    // to have its own ide.
    switch (modelo) {
    case moCTeOS: return os;
    case moGTVe: return gtve;
    case moCTeSimp: return simp;
    default: return cte;
    }
}

bool CampoDataHoraIde(const QString &tag)
{
    // These are the tcDatHor tags of the two ide tables, contingency included, and they are also
    // the tags under which the reader keeps a UTC offset in FusosLidos. A new moment in either
    // table belongs here too. The comparison is case-sensitive.
    return tag == u"dhEmi" || tag == u"dhSaidaOrig" || tag == u"dhChegadaDest" || tag == u"dhCont";
}

const TCamposXML<TIde> &CamposIdeContingencia()
{
    using G = TIde;
    // Kept apart from CamposIde but filled into the same TIde: the reader runs this table after
    // the other, then reads dhCont again through dataHora to keep its offset.
    static const TCamposXML<G> c = {
        {tcDatHor, u"#057", u"dhCont", 19, 19, 1, &G::dhCont, u"Data e Hora da entrada em contingência",
         {.se = contingenciaFSDA}},
        {tcStr, u"#058", u"xJust", 15, 256, 1, &G::xJust, u"Justificativa da entrada em contingência",
         {.se = contingenciaFSDA}},
    };
    return c;
}

const TCamposXML<TCompl> &CamposCompl()
{
    using G = TCompl;
    // The IDs jump from #062 to #088 because the flow and delivery groups, with IDs from #064 to
    // #087, have tables of their own below.
    static const TCamposXML<G> c = {
        {tcStr, u"#060", u"xCaracAd", 1, 15, 0, &G::xCaracAd, u"Caracteristica adicional do transporte"},
        {tcStr, u"#061", u"xCaracSer", 1, 30, 0, &G::xCaracSer, u"Caracteristica adicional do serviço"},
        {tcStr, u"#062", u"xEmi", 1, 20, 0, &G::xEmi, u"Funcionário emissor do CTe"},
        {tcStr, u"#088", u"origCalc", 2, 40, 0, &G::origCalc, u"Município origem para efeito de cálculo do frete"},
        {tcStr, u"#089", u"destCalc", 2, 40, 0, &G::destCalc, u"Município destino para efeito de cálculo do frete"},
        {tcStr, u"#090", u"xObs", 1, 2000, 0, &G::xObs, u"Observação"},
    };
    return c;
}

const TCamposXML<TFluxo> &CamposFluxo()
{
    using G = TFluxo;
    // The passages go between the origin and the destination in the writer's code.
    static const TCamposXML<G> c = {
        {tcStr, u"#064", u"xOrig", 1, 60, 0, &G::xOrig, u"Sigla ou código interno de Origem"},
        {tcStr, u"#067", u"xDest", 1, 60, 0, &G::xDest, u"Sigla ou código interno do Destino"},
        {tcStr, u"#068", u"xRota", 1, 10, 0, &G::xRota, u"Código da Rota de Entrega"},
    };
    return c;
}

const TCamposXML<TPassCollectionItem> &CamposPass()
{
    using G = TPassCollectionItem;
    // Describes one passage. The reader empties the list and then applies this table to a new item
    // for each pass group found, so the order of the document is kept.
    static const TCamposXML<G> c = {
        {tcStr, u"#066", u"xPass", 1, 15, 1, &G::xPass, u"Sigla ou código interno da Passagem"},
    };
    return c;
}

namespace {
// One text for the tpPer rows of the three date groups, which differ in ID but ask for the same
// code.
constexpr char16_t kTpPer[] = u"Tipo de data/período programado para entrega";
constexpr char16_t kTpHor[] = u"Tipo de hora para entrega";
} // namespace

const TCamposXML<TSemData> &CamposSemData()
{
    using G = TSemData;
    // No date goes with this choice, so the code is the whole group. The reader tells the date
    // groups apart by their element name and sets TipoData from that, not from tpPer.
    static const TCamposXML<G> c = {
        {tcStr, u"#071", u"tpPer", 1, 1, 1, &G::tpPer, TipoDataPeriodoToStr, StrToTipoDataPeriodo, kTpPer},
    };
    return c;
}

const TCamposXML<TComData> &CamposComData()
{
    using G = TComData;
    static const TCamposXML<G> c = {
        {tcStr, u"#073", u"tpPer", 1, 1, 1, &G::tpPer, TipoDataPeriodoToStr, StrToTipoDataPeriodo, kTpPer},
        {tcDat, u"#074", u"dProg", 10, 10, 1, &G::dProg, u"Data programada"},
    };
    return c;
}

const TCamposXML<TNoPeriodo> &CamposNoPeriodo()
{
    using G = TNoPeriodo;
    // Both ends are required: a period open on one side does not fit this group.
    static const TCamposXML<G> c = {
        {tcStr, u"#076", u"tpPer", 1, 1, 1, &G::tpPer, TipoDataPeriodoToStr, StrToTipoDataPeriodo, kTpPer},
        {tcDat, u"#077", u"dIni", 10, 10, 1, &G::dIni, u"Data inicial"},
        {tcDat, u"#078", u"dFim", 10, 10, 1, &G::dFim, u"Data final"},
    };
    return c;
}

const TCamposXML<TSemHora> &CamposSemHora()
{
    using G = TSemHora;
    // The counterpart of the dateless group. Date and time are chosen independently, so any of the
    // date groups can go with this one.
    static const TCamposXML<G> c = {
        {tcStr, u"#080", u"tpHor", 1, 1, 1, &G::tpHor, TipoHorarioIntervaloToStr, StrToTipoHorarioIntervalo, kTpHor},
    };
    return c;
}

const TCamposXML<TComHora> &CamposComHora()
{
    using G = TComHora;
    // The reader does not use this table: lerEntrega reads hProg through horaExigida, which throws
    // unless the text is a time such as 08:30:00, eight characters as here. Keep the two in step.
    static const TCamposXML<G> c = {
        {tcStr, u"#082", u"tpHor", 1, 1, 1, &G::tpHor, TipoHorarioIntervaloToStr, StrToTipoHorarioIntervalo, kTpHor},
        {tcHor, u"#083", u"hProg", 8, 8, 1, &G::hProg, u"Hora programada"},
    };
    return c;
}

const TCamposXML<TNoInter> &CamposNoInter()
{
    using G = TNoInter;
    // As with the fixed time, the reader takes hIni and hFim through horaExigida rather than from
    // these rows.
    static const TCamposXML<G> c = {
        {tcStr, u"#085", u"tpHor", 1, 1, 1, &G::tpHor, TipoHorarioIntervaloToStr, StrToTipoHorarioIntervalo, kTpHor},
        {tcHor, u"#086", u"hIni", 8, 8, 1, &G::hIni, u"Hora inicial"},
        {tcHor, u"#087", u"hFim", 8, 8, 1, &G::hFim, u"Hora final"},
    };
    return c;
}

const TCamposXML<TObsContCollectionItem> &CamposObsCont()
{
    using G = TObsContCollectionItem;
    // The xCampo name is an attribute of the group, not an element, so it has no row; the reader
    // takes it with rAtributo.
    static const TCamposXML<G> c = {
        {tcStr, u"#093", u"xTexto", 1, 160, 1, &G::xTexto, u"Observações de interesse do Contribuite"},
    };
    return c;
}

const TCamposXML<TObsContCollectionItem> &CamposObsFisco()
{
    using G = TObsContCollectionItem;
    // Shares the item type with the taxpayer's remarks but not the limit: a text of 100 characters
    // fits there, under 160, and is too long here, over 60.
    static const TCamposXML<G> c = {
        {tcStr, u"#096", u"xTexto", 1, 60, 1, &G::xTexto, u"Observações de interesse do Fisco"},
    };
    return c;
}

} // namespace cte
