// The field tables of the NF-e identification (with its referenced documents) and of the
// recipient. The XML writer puts these fields out in code (the layout's date forms, the key's
// code, the homologation name); the tables give every field its declaration and the INI its keys.
#include "documents/model/NFeCampos.h"
#include "documents/model/NFeCamposRegras.h"

#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace camposnfe;

namespace {

bool emContingencia(const TIde &ide)
{
    return !EhDataNula(ide.dhCont.date()) || !ide.xJust.isEmpty();
}

} // namespace

const TCamposXML<TIde> &CamposIde()
{
    using T = TIde;
    // The state's code is read from the issuer's section: the text leaves it out of this one.
    static const TCamposXML<T> campos = {
        {tcInt, u"B02", u"cUF", 2, 2, 1, &T::cUF, u"Código IBGE da UF", {.foraIni = true}},
        {tcInt, u"B03", u"cNF", 8, 8, 1, &T::cNF, u"Código do Documento Fiscal", {.chaveIniAntiga = u"Codigo"}},
        {tcStr, u"B04", u"natOp", 1, 60, 1, &T::natOp, u"Descrição da Natureza da Operação",
         {.chaveIniAntiga = u"NaturezaOperacao"}},
        {tcStr, u"B05", u"indPag", 1, 1, 1, &T::indPag, IndicadorPagamentoToStr, StrToIndicadorPagamento,
         u"Indicador da forma de pagamento", {.ate = v400, .chaveIniAntiga = u"FormaPag", .padraoIni = u"0"}},
        {tcInt, u"B06", u"mod", 2, 2, 1, &T::modelo, u"Modelo do Documento Fiscal",
         {.chaveIniAntiga = u"Modelo", .padraoIni = u"65", .chaveIniEscrita = u"Modelo"}},
        {tcInt, u"B07", u"serie", 1, 3, 1, &T::serie, u"Série do Documento Fiscal",
         {.chaveIni = u"Serie", .padraoIni = u"1"}},
        {tcInt, u"B08", u"nNF", 1, 9, 1, &T::nNF, u"Numero do Documento Fiscal", {.chaveIniAntiga = u"Numero"}},
        {tcDat, u"B09", u"dEmi", 10, 10, 1, &T::dEmi, u"Data de emissão", {.ate = v300, .foraIni = true}},
        {tcDatHor, u"B09", u"dhEmi", 25, 25, 1, &T::dEmi, u"Data de emissão",
         {.desde = v300, .chaveIniAntiga = u"dEmi|Emissao"}},
        {tcDat, u"B10", u"dSaiEnt", 10, 10, 0, &T::dSaiEnt, u"Data de saída ou de entrada da mercadoria/produto",
         {.ate = v300, .foraIni = true}},
        {tcDatHor, u"B10", u"dhSaiEnt", 25, 25, 0, &T::dSaiEnt, u"Data de saída ou de entrada da mercadoria/produto",
         {.desde = v300, .chaveIniAntiga = u"dSaiEnt|Saida"}},
        // The exit time of the layouts before 3.00, which the text also carries when there is one.
        {tcHor, u"B10a", u"hSaiEnt", 8, 8, 0, &T::hSaiEnt, u"Hora de saída ou de entrada da mercadoria/produto",
         {.ate = v300, .seIni = [](const T &ide) { return ide.hSaiEnt.isValid(); }}},
        {tcStr, u"B11", u"tpNF", 1, 1, 1, &T::tpNF, TipoNFeToStr, StrToTipoNFe, u"Tipo do Documento Fiscal",
         {.chaveIniAntiga = u"Tipo", .padraoIni = u"1"}},
        {tcStr, u"B11a", u"idDest", 1, 1, 1, &T::idDest, DestinoOperacaoToStr, StrToDestinoOperacao,
         u"Destino da Operação", {.desde = v300, .padraoIni = u"1"}},
        {tcInt, u"B12", u"cMunFG", 7, 7, 1, &T::cMunFG, u"Código do Município FG",
         {.valido = municipioValido, .padraoIni = u"0"}},
        {tcStr, u"B21", u"tpImp", 1, 1, 1, &T::tpImp, TipoImpressaoToStr, StrToTipoImpressao,
         u"Formato de Impressão do Documento Auxiliar", {.padraoIni = u"1"}},
        // The form and the environment default to the component's settings (the reader's caller).
        {tcStr, u"B22", u"tpEmis", 1, 1, 1, &T::tpEmis, TipoEmissaoToStr, StrToTipoEmissao, u"Tipo de Emissão",
         {.chaveIni = u"tpemis"}},
        {tcInt, u"B23", u"cDV", 1, 1, 1, &T::cDV, u"Digito Verificador", {.foraIni = true}},
        {tcStr, u"B24", u"tpAmb", 1, 1, 1, &T::tpAmb, TipoAmbienteToStr, StrToTipoAmbiente,
         u"Identificação do Ambiente"},
        {tcStr, u"B25", u"finNFe", 1, 1, 1, &T::finNFe, FinalidadeNFeToStr, StrToFinalidadeNFe,
         u"Finalidade de emissão da NFe", {.chaveIniAntiga = u"Finalidade", .padraoIni = u"0"}},
        {tcStr, u"B25a", u"indFinal", 1, 1, 1, &T::indFinal, ConsumidorFinalToStr, StrToConsumidorFinal,
         u"Indicador de Operação com Consumidor Final", {.desde = v300, .padraoIni = u"0"}},
        {tcStr, u"B25b", u"indPres", 1, 1, 1, &T::indPres, PresencaCompradorToStr, StrToPresencaComprador,
         u"Indicador de Presença do Consumidor Final", {.desde = v300, .padraoIni = u"0"}},
        {tcStr, u"B25b", u"indIntermed", 1, 1, 0, &T::indIntermed, IndIntermedToStr, StrToIndIntermed,
         u"Indicador de Intermediador/marketplace", {.desde = v400}},
        {tcStr, u"B26", u"procEmi", 1, 1, 1, &T::procEmi, ProcessoEmissaoToStr, StrToProcessoEmissao,
         u"Processo de emissão do DF-e", {.padraoIni = u"0"}},
        {tcStr, u"B27", u"verProc", 1, 20, 1, &T::verProc, u"Versão do processo de emissão",
         {.padraoIni = u"DAZuNFe"}},
        // Both only in contingency.
        {tcDatHor, u"B28", u"dhCont", 25, 25, 1, &T::dhCont, u"Data e Hora da entrada em contingência",
         {.desde = v300, .se = emContingencia}},
        {tcStr, u"B29", u"xJust", 1, 256, 1, &T::xJust, u"Justificativa da entrada em contingência",
         {.se = emContingencia}},
    };
    return campos;
}

const TCamposXML<TNFrefCollectionItem> &CamposNFref()
{
    using T = TNFrefCollectionItem;
    // One reference is one of these (or of the groups below): the writer's code chooses.
    const auto comNFe = [](const T &r) { return !r.refNFe.trimmed().isEmpty(); };
    const auto comNFeSig = [](const T &r) { return r.refNFe.trimmed().isEmpty() && !r.refNFeSig.trimmed().isEmpty(); };
    const auto comCTe = [](const T &r) { return !r.refCTe.trimmed().isEmpty(); };
    static const TCamposXML<T> campos = {
        {tcEsp, u"B13", u"refNFe", 44, 44, 1, &T::refNFe, u"Chave de acesso da NF-e referenciada", {.se = comNFe}},
        {tcEsp, u"B13", u"refNFeSig", 44, 44, 1, &T::refNFeSig, u"Chave de acesso da NF-e referenciada",
         {.se = comNFeSig}},
        {tcEsp, u"B20i", u"refCTe", 44, 44, 1, &T::refCTe, u"Chave de acesso do CT-e referenciado", {.se = comCTe}},
    };
    return campos;
}

const TCamposXML<TRefNF> &CamposRefNF()
{
    using T = TRefNF;
    // The issuer's CNPJ, between the period and the model, is written in code.
    static const TCamposXML<T> campos = {
        {tcInt, u"B15", u"cUF", 2, 2, 1, &T::cUF, u"Código IBGE da UF", {.padraoIni = u"0"}},
        {tcEsp, u"B16", u"AAMM", 4, 4, 1, &T::AAMM, u"Ano e Mês"},
        {tcEsp, u"B17", u"CNPJ", 14, 14, 1, &T::CNPJ, u"CNPJ"},
        {tcInt, u"B18", u"mod", 2, 2, 1, &T::modelo, u"Modelo do Documento Fiscal",
         {.chaveIniAntiga = u"Modelo", .padraoIni = u"0", .chaveIniEscrita = u"Modelo"}},
        {tcInt, u"B19", u"serie", 1, 3, 1, &T::serie, u"Série do Documento Fiscal",
         {.chaveIni = u"Serie", .padraoIni = u"0"}},
        {tcInt, u"B20", u"nNF", 1, 9, 1, &T::nNF, u"Número do Documento Fiscal", {.padraoIni = u"0"}},
    };
    return campos;
}

const TCamposXML<TRefNFP> &CamposRefNFP()
{
    using T = TRefNFP;
    // The producer's CNPJ or CPF, after the period, is a choice of the writer's code.
    static const TCamposXML<T> campos = {
        {tcInt, u"B20b", u"cUF", 2, 2, 1, &T::cUF, u"Código IBGE da UF", {.padraoIni = u"0"}},
        {tcEsp, u"B20c", u"AAMM", 4, 4, 1, &T::AAMM, u"Ano e Mês"},
        {tcStr, u"B20f", u"IE", 1, 14, 1, &T::IE, u"Inscrição Estadual"},
        {tcInt, u"B20f", u"mod", 2, 2, 1, &T::modelo, u"Modelo do Documento Fiscal",
         {.chaveIniAntiga = u"Modelo", .chaveIniEscrita = u"Modelo"}},
        {tcInt, u"B20g", u"serie", 1, 3, 1, &T::serie, u"Série do Documento Fiscal",
         {.chaveIni = u"Serie", .padraoIni = u"0"}},
        {tcInt, u"B20h", u"nNF", 1, 9, 1, &T::nNF, u"Número do Documento Fiscal", {.padraoIni = u"0"}},
    };
    return campos;
}

const TCamposXML<TRefECF> &CamposRefECF()
{
    using T = TRefECF;
    // Texts written before "mod" was the written key hold the model under "ModECF" or "modelo".
    static const TCamposXML<T> campos = {
        {tcStr, u"B20k", u"mod", 2, 2, 1, &T::modelo, ECFModRefToStr, StrToECFModRef, u"Modelo do Documento Fiscal",
         {.chaveIniAntiga = u"ModECF|modelo"}},
        {tcInt, u"B20l", u"nECF", 3, 3, 1, &T::nECF, u"Número de ordem sequencial do ECF"},
        {tcInt, u"B20m", u"nCOO", 6, 6, 1, &T::nCOO, u"Número do Contador de Ordem de Operação - COO"},
    };
    return campos;
}

const TCamposXML<TDest> &CamposDestEstrangeiro()
{
    using T = TDest;
    // One of the choice of the recipient's document (a CNPJ or CPF otherwise, in code).
    static const TCamposXML<T> campos = {
        {tcStr, u"E03a", u"idEstrangeiro", 0, 20, 1, &T::idEstrangeiro, u"Documento de Identificação do Estrangeiro",
         {.se = [](const T &d) { return !d.idEstrangeiro.isEmpty(); },
          .seIni = [](const T &d) { return !d.idEstrangeiro.isEmpty(); }}},
    };
    return campos;
}

const TCamposXML<TDest> &CamposDest()
{
    using T = TDest;
    // The name is required on an NF-e and optional on an NFC-e, as the schema has it: the writer's
    // code decides by the model. The address comes between the name and the registration indicator.
    static const TCamposXML<T> campos = {
        {tcStr, u"E04", u"xNome", 2, 60, 0, &T::xNome, u"Razão social ou Nome", {.chaveIniAntiga = u"NomeRazao"}},
        {tcStr, u"E16a", u"indIEDest", 1, 1, 1, &T::indIEDest, IndIEDestToStr, StrToIndIEDest,
         u"Indicador da IE do Destinatário", {.desde = v310, .padraoIni = u"1"}},
        {tcStr, u"E17", u"IE", 0, 14, 0, &T::IE, u"Inscrição Estadual"},
        {tcStr, u"E18", u"ISUF", 8, 9, 0, &T::ISUF, u"Inscrição na SUFRAMA"},
        {tcStr, u"E18a", u"IM", 1, 15, 0, &T::IM, u"Inscrição Municipal"},
        {tcStr, u"E19", u"email", 1, 60, 0, &T::Email, u"Endereço de E-mail", {.chaveIni = u"Email"}},
    };
    return campos;
}

} // namespace docfiscal
