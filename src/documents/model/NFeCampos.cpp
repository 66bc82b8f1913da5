// The field tables of the NF-e groups: the manual's field IDs, sizes and occurrences, and the
// checks that follow a field.
#include "documents/model/NFeCampos.h"
#include "documents/model/NFeCamposRegras.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

namespace camposnfe {

// Gives SomenteNumeros the shape that the escrita slot of a field row takes, so that the row
// writes the bare number: a CFOP held as "5.102" goes out as "5102" and then fits its size of
// exactly 4. It has external linkage, unlike the helpers in the unnamed namespace below, so tables
// in other source files can share it.
QString digitos(const QString &texto)
{
    return SomenteNumeros(texto);
}

// Row checks receive the field as text, also for integer fields such as cMun, hence the conversion
// back to a number before the lookup.
bool municipioValido(const QString &codigo)
{
    // toInt yields 0 for empty or non-numeric text, so such text is judged as municipality code 0
    // and not rejected separately.
    return CodigoMunicipioValido(codigo.toInt());
}

// Check for the optional state of a vehicle or trailer plate: a blank one passes without the
// lookup. Rows whose state is required use UFValida directly.
bool ufVaziaOuValida(const QString &uf)
{
    return uf.isEmpty() || UFValida(uf);
}

} // namespace camposnfe

using namespace camposnfe;

namespace {

// A state registration is digits, or the word ISENTO.
QString inscricao(const QString &ie)
{
    // The match is exact, so case and surrounding blanks count. "ISENTO" passes unchanged, while
    // any other value goes through SomenteNumeros: "12.345-6" becomes "123456". Without the
    // exception the word itself, having no digits, would be lost.
    return ie == u"ISENTO" ? ie : SomenteNumeros(ie);
}

// Variant for the carrier, whose registration may come with blanks around it.
QString inscricaoTransportador(const QString &ie)
{
    // Trimming has to come before the comparison in inscricao: " ISENTO " then still matches the
    // word instead of being reduced to its digits.
    return inscricao(ie.trimmed());
}

// A country left out (0) is Brazil; any other code must be in the table.
bool paisValido(const QString &codigo)
{
    // Text that is no integer also becomes 0 here and so counts as a country left out.
    const int pais = codigo.toInt();
    // The lookup runs only for positive codes, and only a result of exactly 1 accepts the country;
    // the result is compared, not used as a truth value, so that any other answer rejects the
    // code.
    return pais <= 0 || CodigoPaisValido(pais) == 1;
}

} // namespace

// First slice of the issuer, C03 and C04. The address (CamposEnderEmit, C06 to C16) comes between
// it and CamposEmitInscricoes (C17 to C21), so the issuer cannot be a single table. The schema
// fixes the order of the elements, so callers must keep this sequence.
const TCamposXML<TEmit> &CamposEmitNome()
{
    // A row holds the value type, the manual's ID, the tag, smallest and largest size, occurrence
    // (1 required, 0 optional), the member, its description and then named options. The table is
    // built on the first call and lives until the program ends, so callers may keep the reference.
    // Writer, reader and INI text share the rows, so a changed row affects all three.
    static const TCamposXML<TEmit> campos = {
        {tcStr, u"C03", u"xNome", 2, 60, 1, &TEmit::xNome, u"Razão social ou Nome", {.chaveIniAntiga = u"Razao"}},
        {tcStr, u"C04", u"xFant", 1, 60, 0, &TEmit::xFant, u"Nome fantasia", {.chaveIniAntiga = u"Fantasia"}},
    };
    return campos;
}

// Last slice of the issuer, to be used after the address. CRT is an enum in the model, so its row
// carries a pair of converters, one for each direction.
const TCamposXML<TEmit> &CamposEmitInscricoes()
{
    // IE is the one row here with a smallest size of 0 together with occurrence 1: the tag is
    // required, but its content may be empty. The other registrations are optional and have a real
    // minimum for when they are filled.
    static const TCamposXML<TEmit> campos = {
        {tcStr, u"C17", u"IE", 0, 14, 1, &TEmit::IE, u"Inscrição Estadual", {.escrita = inscricao}},
        {tcStr, u"C18", u"IEST", 2, 14, 0, &TEmit::IEST, u"Inscrição Estadual do Substituto tributário"},
        {tcStr, u"C19", u"IM", 1, 15, 0, &TEmit::IM, u"Inscrição Municipal"},
        // The activity code goes only with the municipal registration.
        {tcStr, u"C20", u"CNAE", 7, 7, 0, &TEmit::CNAE, u"Classificação Nacional de Atividades Econômicas",
         {.se = [](const TEmit &e) { return !e.IM.isEmpty(); }}},
        {tcStr, u"C21", u"CRT", 1, 1, 1, &TEmit::CRT, CRTToStr, StrToCRT, u"Código de Regime Tributário",
         {.desde = 2.0, .padraoIni = u"3"}},
    };
    return campos;
}

// Address of the issuer. It shares TEndereco with CamposEnderDest, but the tables can't be merged:
// here CEP is required, the country code has exactly 4 digits and no table lookup, and the
// district needs at least 2 characters.
const TCamposXML<TEndereco> &CamposEnderEmit()
{
    // The INI defaults for the country, 1058 and BRASIL, are the same values that a new TNFe
    // starts with, so a text without these keys describes the same country as an untouched model.
    static const TCamposXML<TEndereco> campos = {
        {tcStr, u"C06", u"xLgr", 2, 60, 1, &TEndereco::xLgr, u"Logradouro", {.chaveIniAntiga = u"Logradouro"}},
        // An empty number or complement in the text keeps what the model had.
        {tcStr, u"C07", u"nro", 1, 60, 1, &TEndereco::nro, u"Número do Logradouro",
         {.chaveIniAntiga = u"Numero", .vazioMantemIni = true}},
        {tcStr, u"C08", u"xCpl", 1, 60, 0, &TEndereco::xCpl, u"Complemento",
         {.chaveIniAntiga = u"Complemento", .vazioMantemIni = true}},
        {tcStr, u"C09", u"xBairro", 2, 60, 1, &TEndereco::xBairro, u"Bairro", {.chaveIniAntiga = u"Bairro"}},
        {tcInt, u"C10", u"cMun", 1, 7, 1, &TEndereco::cMun, u"Código IBGE do município",
         {.valido = municipioValido, .chaveIniAntiga = u"CidadeCod"}},
        {tcStr, u"C11", u"xMun", 2, 60, 1, &TEndereco::xMun, u"Nome do município", {.chaveIniAntiga = u"Cidade"}},
        {tcStr, u"C12", u"UF", 2, 2, 1, &TEndereco::UF, u"Sigla da UF", {.valido = UFValida}},
        {tcInt, u"C13", u"CEP", 8, 8, 1, &TEndereco::CEP, u"CEP"},
        {tcInt, u"C14", u"cPais", 4, 4, 0, &TEndereco::cPais, u"Código do País",
         {.chaveIniAntiga = u"PaisCod", .padraoIni = u"1058"}},
        {tcStr, u"C15", u"xPais", 1, 60, 0, &TEndereco::xPais, u"Nome do País",
         {.chaveIniAntiga = u"Pais", .padraoIni = u"BRASIL"}},
        {tcStr, u"C16", u"fone", 6, 14, 0, &TEndereco::fone, u"Telefone", {.escrita = digitos, .chaveIni = u"Fone"}},
    };
    return campos;
}

// Address of the recipient, looser than the issuer's because the recipient may be abroad: CEP is
// optional, the country code may have 2 to 4 digits and is looked up by paisValido, and one
// character is enough for the district.
const TCamposXML<TEndereco> &CamposEnderDest()
{
    // The country check accepts 0, so an address without a country code passes, while a code such
    // as 1058 must be found in the table.
    static const TCamposXML<TEndereco> campos = {
        {tcStr, u"E06", u"xLgr", 2, 60, 1, &TEndereco::xLgr, u"Logradouro", {.chaveIniAntiga = u"Logradouro"}},
        // An empty number or complement in the text keeps what the model had.
        {tcStr, u"E07", u"nro", 1, 60, 1, &TEndereco::nro, u"Número do Logradouro",
         {.chaveIniAntiga = u"Numero", .vazioMantemIni = true}},
        {tcStr, u"E08", u"xCpl", 1, 60, 0, &TEndereco::xCpl, u"Complemento",
         {.chaveIniAntiga = u"Complemento", .vazioMantemIni = true}},
        {tcStr, u"E09", u"xBairro", 1, 60, 1, &TEndereco::xBairro, u"Bairro", {.chaveIniAntiga = u"Bairro"}},
        {tcInt, u"E10", u"cMun", 1, 7, 1, &TEndereco::cMun, u"Código IBGE do município",
         {.valido = municipioValido, .chaveIniAntiga = u"CidadeCod"}},
        {tcStr, u"E11", u"xMun", 2, 60, 1, &TEndereco::xMun, u"Nome do município", {.chaveIniAntiga = u"Cidade"}},
        {tcStr, u"E12", u"UF", 2, 2, 1, &TEndereco::UF, u"Sigla da UF", {.valido = UFValida}},
        {tcInt, u"E13", u"CEP", 8, 8, 0, &TEndereco::CEP, u"CEP"},
        {tcInt, u"E14", u"cPais", 2, 4, 0, &TEndereco::cPais, u"Código do País",
         {.valido = paisValido, .chaveIniAntiga = u"PaisCod", .padraoIni = u"1058"}},
        {tcStr, u"E15", u"xPais", 2, 60, 0, &TEndereco::xPais, u"Nome do País",
         {.chaveIniAntiga = u"Pais", .padraoIni = u"BRASIL"}},
        {tcStr, u"E16", u"fone", 6, 14, 0, &TEndereco::fone, u"Telefone", {.escrita = digitos, .chaveIni = u"Fone"}},
    };
    return campos;
}

// Fields of an invoice issued by the tax office itself. Several rows are required, which works
// only because the whole group is left out when its CNPJ is empty; once the CNPJ is set, the
// office, agent, registration, state and issuing department are expected too.
const TCamposXML<TAvulsa> &CamposAvulsa()
{
    // The payment document's number, date, amount and payment date are optional one by one; no row
    // here ties them together, so a caller that needs them complete has to see to it.
    static const TCamposXML<TAvulsa> campos = {
        {tcStr, u"D02", u"CNPJ", 14, 14, 1, &TAvulsa::CNPJ, u"CNPJ(MF)"},
        {tcStr, u"D03", u"xOrgao", 1, 60, 1, &TAvulsa::xOrgao, u"Orgão emitente"},
        {tcStr, u"D04", u"matr", 1, 60, 1, &TAvulsa::matr, u"Matrícula do agente"},
        {tcStr, u"D05", u"xAgente", 1, 60, 1, &TAvulsa::xAgente, u"Nome do agente"},
        {tcStr, u"D06", u"fone", 6, 14, 0, &TAvulsa::fone, u"Telefone", {.escrita = digitos}},
        {tcStr, u"D07", u"UF", 2, 2, 1, &TAvulsa::UF, u"Sigla da UF", {.valido = UFValida}},
        {tcStr, u"D08", u"nDAR", 1, 60, 0, &TAvulsa::nDAR, u"Número do Documento Arrecadação de Receita"},
        {tcDat, u"D09", u"dEmi", 10, 10, 0, &TAvulsa::dEmi, u"Data de emissão"},
        {tcDe2, u"D10", u"vDAR", 1, 15, 0, &TAvulsa::vDAR,
         u"Valor total constante no Documento de arrecadação de Receita"},
        {tcStr, u"D11", u"repEmi", 1, 60, 1, &TAvulsa::repEmi, u"Repartição Fiscal emitente"},
        {tcDat, u"D12", u"dPag", 10, 10, 0, &TAvulsa::dPag, u"Data de pagamento do Documento de Arrecadação"},
    };
    return campos;
}

// Pick-up (F) and delivery (G) places share their fields; only the IDs' letter differs.
static TCamposXML<TLocal> camposLocal(QChar letra)
{
    // Joins the group letter and the number: 'F' and "02b" give "F02b". The result is a temporary,
    // unlike the literal IDs of the other tables, so if the row type were changed to hold a mere
    // view of its ID, these IDs would dangle.
    const auto id = [letra](const char *numero) { return QString(letra) + QLatin1StringView(numero); };
    // This condition and the next are exact opposites, so for any registration one of the two IE
    // rows below applies and the other does not. Neither lambda captures anything, so the rows can
    // go on using them after this function has returned.
    const auto isento = [](const TLocal &l) { return l.IE == u"ISENTO"; };
    const auto naoIsento = [](const TLocal &l) { return l.IE != u"ISENTO"; };
    // Traced through the two IE rows: "ISENTO" takes the first, required and unfiltered; "12.345"
    // takes the second and is written as "12345"; an empty one also takes the second, where it is
    // optional. The second is marked for writing only, so that reading does not meet the same tag
    // twice.
    return {
        {tcStr, id("02b"), u"xNome", 2, 60, 0, &TLocal::xNome, u"Razão social ou Nome"},
        {tcStr, id("03"), u"xLgr", 2, 60, 1, &TLocal::xLgr, u"Logradouro"},
        {tcStr, id("04"), u"nro", 1, 60, 1, &TLocal::nro, u"Número do Logradouro"},
        {tcStr, id("05"), u"xCpl", 1, 60, 0, &TLocal::xCpl, u"Complemento"},
        {tcStr, id("06"), u"xBairro", 1, 60, 1, &TLocal::xBairro, u"Bairro"},
        {tcInt, id("07"), u"cMun", 1, 7, 1, &TLocal::cMun, u"Código IBGE do município", {.valido = municipioValido}},
        {tcStr, id("08"), u"xMun", 2, 60, 1, &TLocal::xMun, u"Nome do município"},
        {tcStr, id("09"), u"UF", 2, 2, 1, &TLocal::UF, u"Sigla da UF", {.valido = UFValida}},
        {tcInt, id("10"), u"CEP", 8, 8, 0, &TLocal::CEP, u"CEP"},
        {tcInt, id("11"), u"cPais", 2, 4, 0, &TLocal::cPais, u"Código do País",
         {.valido = paisValido, .chaveIniAntiga = u"PaisCod", .padraoIni = u"1058"}},
        {tcStr, id("12"), u"xPais", 2, 60, 0, &TLocal::xPais, u"Nome do País",
         {.chaveIniAntiga = u"Pais", .padraoIni = u"BRASIL"}},
        {tcStr, id("13"), u"fone", 6, 14, 0, &TLocal::fone, u"Telefone", {.escrita = digitos, .chaveIni = u"Fone"}},
        {tcStr, id("14"), u"email", 1, 60, 0, &TLocal::Email, u"Endereço de E-mail", {.chaveIni = u"Email"}},
        // ISENTO is required as written; a number is optional and written as digits.
        {tcStr, id("15"), u"IE", 0, 14, 1, &TLocal::IE, u"Inscrição Estadual", {.se = isento}},
        {tcStr, id("15"), u"IE", 2, 14, 0, &TLocal::IE, u"Inscrição Estadual",
         {.se = naoIsento, .escrita = digitos, .somenteEscrita = true}},
    };
}

// Chooses between the pick-up table (true, IDs with F) and the delivery table (false, IDs with G).
const TCamposXML<TLocal> &CamposLocal(bool retirada)
{
    // Both tables are built on the first call, whichever is asked for. They have to be two
    // separate statics: a single one would keep the letter of the first call for good.
    static const TCamposXML<TLocal> retiradaCampos = camposLocal(u'F');
    static const TCamposXML<TLocal> entregaCampos = camposLocal(u'G');
    return retirada ? retiradaCampos : entregaCampos;
}

// Totals of the goods and their taxes. Required amounts belong in the document even when they are
// zero; the optional ones, such as the single-phase ICMS and vTotTrib, may be absent.
const TCamposXML<TICMSTot> &CamposICMSTot()
{
    using T = TICMSTot;
    // The empty braces stand for the description and are needed only because the options come
    // after it; the last row has neither. The desde bounds select by layout: 2.00 goes from vICMS
    // straight to vBCST, 3.10 adds vICMSDeson and the three destination-state amounts, and 4.00
    // adds the poverty fund, the single-phase amounts and vIPIDevol.
    static const TCamposXML<T> campos = {
        {tcDe2, u"W03", u"vBC", 1, 15, 1, &T::vBC, {}, {.chaveIniAntiga = u"BaseICMS"}},
        {tcDe2, u"W04", u"vICMS", 1, 15, 1, &T::vICMS, {}, {.chaveIniAntiga = u"ValorICMS"}},
        {tcDe2, u"W04a", u"vICMSDeson", 1, 15, 1, &T::vICMSDeson, {}, {.desde = v310}},
        {tcDe2, u"W04c", u"vFCPUFDest", 1, 15, 0, &T::vFCPUFDest, {}, {.desde = v310}},
        {tcDe2, u"W04e", u"vICMSUFDest", 1, 15, 0, &T::vICMSUFDest, {}, {.desde = v310}},
        {tcDe2, u"W04g", u"vICMSUFRemet", 1, 15, 0, &T::vICMSUFRemet, {}, {.desde = v310}},
        {tcDe2, u"W04h", u"vFCP", 1, 15, 1, &T::vFCP, {}, {.desde = v400, .chaveIniAntiga = u"ValorFCP"}},
        {tcDe2, u"W05", u"vBCST", 1, 15, 1, &T::vBCST, {}, {.chaveIniAntiga = u"BaseICMSSubstituicao"}},
        {tcDe2, u"W06", u"vST", 1, 15, 1, &T::vST, {}, {.chaveIniAntiga = u"ValorICMSSubstituicao"}},
        {tcDe2, u"W06a", u"vFCPST", 1, 15, 1, &T::vFCPST, {}, {.desde = v400, .chaveIniAntiga = u"ValorFCPST"}},
        {tcDe2, u"W06b", u"vFCPSTRet", 1, 15, 1, &T::vFCPSTRet, {},
         {.desde = v400, .chaveIniAntiga = u"ValorFCPSTRet"}},
        {tcDe2, u"W06b1", u"qBCMono", 1, 15, 0, &T::qBCMono, {}, {.desde = v400}},
        {tcDe2, u"W06c", u"vICMSMono", 1, 15, 0, &T::vICMSMono, {}, {.desde = v400}},
        {tcDe2, u"W06c1", u"qBCMonoReten", 1, 15, 0, &T::qBCMonoReten, {}, {.desde = v400}},
        {tcDe2, u"W06d", u"vICMSMonoReten", 1, 15, 0, &T::vICMSMonoReten, {}, {.desde = v400}},
        {tcDe2, u"W06d1", u"qBCMonoRet", 1, 15, 0, &T::qBCMonoRet, {}, {.desde = v400}},
        {tcDe2, u"W06e", u"vICMSMonoRet", 1, 15, 0, &T::vICMSMonoRet, {}, {.desde = v400}},
        {tcDe2, u"W07", u"vProd", 1, 15, 1, &T::vProd, {}, {.chaveIniAntiga = u"ValorProduto"}},
        {tcDe2, u"W08", u"vFrete", 1, 15, 1, &T::vFrete, {}, {.chaveIniAntiga = u"ValorFrete"}},
        {tcDe2, u"W09", u"vSeg", 1, 15, 1, &T::vSeg, {}, {.chaveIniAntiga = u"ValorSeguro"}},
        {tcDe2, u"W10", u"vDesc", 1, 15, 1, &T::vDesc, {}, {.chaveIniAntiga = u"ValorDesconto"}},
        {tcDe2, u"W11", u"vII", 1, 15, 1, &T::vII, {}, {.chaveIniAntiga = u"ValorII"}},
        {tcDe2, u"W12", u"vIPI", 1, 15, 1, &T::vIPI, {}, {.chaveIniAntiga = u"ValorIPI"}},
        {tcDe2, u"W12a", u"vIPIDevol", 1, 15, 1, &T::vIPIDevol, {},
         {.desde = v400, .chaveIniAntiga = u"ValorIPIDevol"}},
        {tcDe2, u"W13", u"vPIS", 1, 15, 1, &T::vPIS, {}, {.chaveIniAntiga = u"ValorPIS"}},
        {tcDe2, u"W14", u"vCOFINS", 1, 15, 1, &T::vCOFINS, {}, {.chaveIniAntiga = u"ValorCOFINS"}},
        {tcDe2, u"W15", u"vOutro", 1, 15, 1, &T::vOutro, {}, {.chaveIniAntiga = u"ValorOutrasDespesas"}},
        {tcDe2, u"W16", u"vNF", 1, 15, 1, &T::vNF, {}, {.chaveIniAntiga = u"ValorNota"}},
        {tcDe2, u"W16a", u"vTotTrib", 1, 15, 0, &T::vTotTrib},
    };
    return campos;
}

// Totals of the services. The special regime of the same group is not here but in
// CamposISSQNtotRegime, which has to follow this table.
const TCamposXML<TISSQNtot> &CamposISSQNtot()
{
    using T = TISSQNtot;
    // dCompet is the only required row, and only from layout 3.10 on; the amounts may all be
    // absent. An older layout ends the table at vCOFINS.
    static const TCamposXML<T> campos = {
        {tcDe2, u"W18", u"vServ", 1, 15, 0, &T::vServ, {}, {.chaveIniAntiga = u"ValorServicos"}},
        {tcDe2, u"W19", u"vBC", 1, 15, 0, &T::vBC, {}, {.chaveIniAntiga = u"ValorBaseISS"}},
        {tcDe2, u"W20", u"vISS", 1, 15, 0, &T::vISS, {}, {.chaveIniAntiga = u"ValorISSQN"}},
        {tcDe2, u"W21", u"vPIS", 1, 15, 0, &T::vPIS, {}, {.chaveIniAntiga = u"ValorPISISS"}},
        {tcDe2, u"W22", u"vCOFINS", 1, 15, 0, &T::vCOFINS, {}, {.chaveIniAntiga = u"ValorCONFINSISS"}},
        {tcDat, u"W22a", u"dCompet", 10, 10, 1, &T::dCompet, {}, {.desde = v310}},
        {tcDe2, u"W22b", u"vDeducao", 1, 15, 0, &T::vDeducao, {}, {.desde = v310}},
        {tcDe2, u"W22c", u"vOutro", 1, 15, 0, &T::vOutro, {}, {.desde = v310}},
        {tcDe2, u"W22d", u"vDescIncond", 1, 15, 0, &T::vDescIncond, {}, {.desde = v310}},
        {tcDe2, u"W22e", u"vDescCond", 1, 15, 0, &T::vDescCond, {}, {.desde = v310}},
        {tcDe2, u"W22f", u"vISSRet", 1, 15, 0, &T::vISSRet, {}, {.desde = v310}},
    };
    return campos;
}

// Federal withholdings. Every row is optional, so this table alone can't make the group complete
// or incomplete; whether the group appears at all is for the caller to decide.
const TCamposXML<TretTrib> &CamposRetTrib()
{
    using T = TretTrib;
    static const TCamposXML<T> campos = {
        {tcDe2, u"W24", u"vRetPIS", 1, 15, 0, &T::vRetPIS},
        {tcDe2, u"W25", u"vRetCOFINS", 1, 15, 0, &T::vRetCOFINS},
        {tcDe2, u"W26", u"vRetCSLL", 1, 15, 0, &T::vRetCSLL},
        {tcDe2, u"W27", u"vBCIRRF", 1, 15, 0, &T::vBCIRRF},
        {tcDe2, u"W28", u"vIRRF", 1, 15, 0, &T::vIRRF},
        {tcDe2, u"W29", u"vBCRetPrev", 1, 15, 0, &T::vBCRetPrev},
        {tcDe2, u"W30", u"vRetPrev", 1, 15, 0, &T::vRetPrev},
    };
    return campos;
}

// Closes the service totals with W22g. By its ID it belongs before the withholdings (W24 onwards),
// although CamposRetTrib stands above it in this source, so the calling order must follow the IDs
// and not the order of the functions.
const TCamposXML<TISSQNtot> &CamposISSQNtotRegime()
{
    using T = TISSQNtot;
    // RTISSNenhum means that no regime was chosen; the condition keeps that member from being
    // written as if it were a regime.
    static const TCamposXML<T> campos = {
        {tcStr, u"W22g", u"cRegTrib", 1, 1, 0, &T::cRegTrib, RegTribISSQNToStr, StrToRegTribISSQN, {},
         {.desde = v310, .se = [](const T &t) { return t.cRegTrib != RTISSNenhum; }, .padraoIni = u"0"}},
    };
    return campos;
}

// Holds only the freight mode, because the carrier, withheld ICMS, vehicle and trailers, each with
// its own table, come between it and the wagon or ferry of CamposTranspBalsa. It is required in
// every layout, also when nothing is carried.
const TCamposXML<TTransp> &CamposTranspModalidade()
{
    static const TCamposXML<TTransp> campos = {
        {tcStr, u"X02", u"modFrete", 1, 1, 1, &TTransp::modFrete, ModalidadeFreteToStr, StrToModalidadeFrete, {},
         {.chaveIniAntiga = u"FretePorConta", .padraoIni = u"0"}},
    };
    return campos;
}

const TCamposXML<TTransp> &CamposTranspBalsa()
{
    // Alternatives of the vehicle and its trailers: a wagon or a ferry.
    static const TCamposXML<TTransp> campos = {
        {tcStr, u"X25a", u"vagao", 1, 20, 0, &TTransp::vagao},
        {tcStr, u"X25b", u"balsa", 1, 20, 0, &TTransp::balsa},
    };
    return campos;
}

// Carrier's data, optional field by field. Its document, CNPJ or CPF, is not in the table, since
// that choice is made in code.
const TCamposXML<TTransporta> &CamposTransporta()
{
    using T = TTransporta;
    // The state's condition looks at the trimmed text, so a state of two blanks counts as absent
    // and is not offered to UFValida. As the description is empty, descricaoInvalido supplies the
    // name for an invalid value.
    static const TCamposXML<T> campos = {
        {tcStr, u"X06", u"xNome", 1, 60, 0, &T::xNome, {}, {.chaveIniAntiga = u"NomeRazao"}},
        {tcStr, u"X07", u"IE", 2, 14, 0, &T::IE, {}, {.escrita = inscricaoTransportador}},
        {tcStr, u"X08", u"xEnder", 1, 60, 0, &T::xEnder, {}, {.chaveIniAntiga = u"Endereco"}},
        {tcStr, u"X09", u"xMun", 1, 60, 0, &T::xMun, {}, {.chaveIniAntiga = u"Cidade"}},
        {tcStr, u"X10", u"UF", 1, 2, 0, &T::UF, {},
         {.se = [](const T &t) { return !t.UF.trimmed().isEmpty(); }, .valido = UFValida,
          .descricaoInvalido = u"Sigla da UF"}},
    };
    return campos;
}

// ICMS withheld on the freight. All five rows are required, so the group is all or nothing: it
// should be used only when there is a withholding to declare, otherwise it asks for a CFOP and
// amounts that do not exist.
const TCamposXML<TretTransp> &CamposRetTransp()
{
    using T = TretTransp;
    static const TCamposXML<T> campos = {
        {tcDe2, u"X12", u"vServ", 1, 15, 1, &T::vServ, {}, {.chaveIniAntiga = u"ValorServico"}},
        {tcDe2, u"X13", u"vBCRet", 1, 15, 1, &T::vBCRet, {}, {.chaveIniAntiga = u"ValorBase"}},
        {tcDe2, u"X14", u"pICMSRet", 1, 5, 1, &T::pICMSRet, {}, {.chaveIniAntiga = u"Aliquota"}},
        {tcDe2, u"X15", u"vICMSRet", 1, 15, 1, &T::vICMSRet, {}, {.chaveIniAntiga = u"Valor"}},
        {tcEsp, u"X16", u"CFOP", 4, 4, 1, &T::CFOP, {}, {.escrita = digitos}},
    };
    return campos;
}

// The towing vehicle. In the INI text its plate and state have the keys Placa and UFPlaca, not the
// tag names.
const TCamposXML<TveicTransp> &CamposVeicTransp()
{
    using T = TveicTransp;
    static const TCamposXML<T> campos = {
        {tcStr, u"X19", u"placa", 6, 7, 1, &T::placa, {}, {.chaveIni = u"Placa"}},
        {tcStr, u"X20", u"UF", 2, 2, 0, &T::UF, {},
         {.valido = ufVaziaOuValida, .descricaoInvalido = u"Sigla da UF", .chaveIni = u"UFPlaca"}},
        {tcStr, u"X21", u"RNTC", 1, 20, 0, &T::RNTC},
    };
    return campos;
}

// Same three tags as the vehicle, but with their own IDs and item type, and without special INI
// keys. The table describes one trailer and is applied once for each item of the list.
const TCamposXML<TreboqueCollectionItem> &CamposReboque()
{
    using T = TreboqueCollectionItem;
    static const TCamposXML<T> campos = {
        {tcStr, u"X23", u"placa", 6, 7, 1, &T::placa},
        {tcStr, u"X24", u"UF", 2, 2, 0, &T::UF, {}, {.valido = ufVaziaOuValida, .descricaoInvalido = u"Sigla da UF"}},
        {tcStr, u"X25", u"RNTC", 1, 20, 0, &T::RNTC},
    };
    return campos;
}

// One group of volumes, applied for each item of the list.
const TCamposXML<TVolCollectionItem> &CamposVol()
{
    using T = TVolCollectionItem;
    // The count is required, so a 0 stays in the document as a value, while the descriptions and
    // weights may be missing. Weights use three decimals, unlike the two of the money fields.
    static const TCamposXML<T> campos = {
        // The text's count is 0 when it is no integer.
        {tcInt, u"X27", u"qVol", 1, 15, 1, &T::qVol, {},
         {.chaveIniAntiga = u"Quantidade", .inteiroIni = TLeituraInteiroIni::ZeroSeInvalido}},
        {tcStr, u"X28", u"esp", 1, 60, 0, &T::esp, {}, {.chaveIniAntiga = u"Especie"}},
        {tcStr, u"X29", u"marca", 1, 60, 0, &T::marca},
        {tcStr, u"X30", u"nVol", 1, 60, 0, &T::nVol, {}, {.chaveIniAntiga = u"Numeracao"}},
        {tcDe3, u"X31", u"pesoL", 1, 15, 0, &T::pesoL, {}, {.chaveIniAntiga = u"PesoLiquido"}},
        {tcDe3, u"X32", u"pesoB", 1, 15, 0, &T::pesoB, {}, {.chaveIniAntiga = u"PesoBruto"}},
    };
    return campos;
}

// One instalment. Number and due date have two rows each over the same tag and member, one
// optional and one required.
const TCamposXML<TDupCollectionItem> &CamposDup()
{
    using T = TDupCollectionItem;
    // Number and due date became required with layout 4.00.
    static const TCamposXML<T> campos = {
        {tcStr, u"Y08", u"nDup", 1, 60, 0, &T::nDup, {}, {.ate = v400, .chaveIniAntiga = u"Numero"}},
        {tcStr, u"Y08", u"nDup", 1, 60, 1, &T::nDup, {}, {.desde = v400}},
        {tcDat, u"Y09", u"dVenc", 10, 10, 0, &T::dVenc, {}, {.ate = v400, .chaveIniAntiga = u"DataVencimento"}},
        {tcDat, u"Y09", u"dVenc", 10, 10, 1, &T::dVenc, {}, {.desde = v400}},
        {tcDe2, u"Y10", u"vDup", 1, 15, 1, &T::vDup, {}, {.chaveIniAntiga = u"Valor"}},
    };
    return campos;
}

// One payment of the list; the card data of the same item are in CamposCard.
const TCamposXML<TpagCollectionItem> &CamposDetPag()
{
    using T = TpagCollectionItem;
    // The paying institution's CNPJ and state go together.
    const auto pagador = [](const T &p) { return !p.CNPJPag.isEmpty() || !p.UFPag.isEmpty(); };
    // With only UFPag filled, both rows apply and both are required, so the missing CNPJ is not
    // passed over as an optional field would be. With both empty, neither row applies. The
    // condition captures nothing, so the static rows may keep it after this call ends.
    static const TCamposXML<T> campos = {
        {tcStr, u"YA02", u"tPag", 2, 2, 1, &T::tPag, FormaPagamentoToStr, StrToFormaPagamento},
        {tcStr, u"YA02a", u"xPag", 2, 60, 0, &T::xPag},
        {tcDe2, u"YA03", u"vPag", 1, 15, 1, &T::vPag},
        {tcDat, u"YA03a", u"dPag", 10, 10, 0, &T::dPag},
        {tcStr, u"YA03c", u"CNPJPag", 14, 14, 1, &T::CNPJPag, {}, {.se = pagador}},
        {tcStr, u"YA03d", u"UFPag", 2, 2, 1, &T::UFPag, {}, {.se = pagador}},
    };
    return campos;
}

// Card or electronic payment data, kept in the same item as the payment itself. Only the
// integration type is required, so the group must be used just for payments that have such data.
const TCamposXML<TpagCollectionItem> &CamposCard()
{
    using T = TpagCollectionItem;
    // The integration type and the card brand are enums in the model and text in the document; a
    // new member needs both of its converters extended, or writing and reading will differ.
    static const TCamposXML<T> campos = {
        {tcStr, u"YA04a", u"tpIntegra", 1, 1, 1, &T::tpIntegra, TpIntegraToStr, StrToTpIntegra},
        {tcStr, u"YA05", u"CNPJ", 14, 14, 0, &T::CNPJ},
        {tcStr, u"YA06", u"tBand", 2, 2, 0, &T::tBand, BandeiraCartaoToStr, StrToBandeiraCartao},
        {tcStr, u"YA07", u"cAut", 1, 128, 0, &T::cAut},
        {tcStr, u"YA07a", u"CNPJReceb", 14, 14, 0, &T::CNPJReceb},
        {tcStr, u"YA07b", u"idTermPag", 0, 40, 0, &T::idTermPag},
    };
    return campos;
}

// The intermediary of the sale, for instance a marketplace. Both fields are required together, so
// the group makes sense only when an intermediary exists.
const TCamposXML<TinfIntermed> &CamposInfIntermed()
{
    static const TCamposXML<TinfIntermed> campos = {
        {tcStr, u"YB02", u"CNPJ", 14, 14, 1, &TinfIntermed::CNPJ},
        {tcStr, u"YB03", u"idCadIntTran", 2, 60, 1, &TinfIntermed::idCadIntTran},
    };
    return campos;
}

// The two free texts, for the tax authority and for the taxpayer, with different limits: 2000 and
// 5000 characters. The lists of observations and referenced processes have tables of their own.
const TCamposXML<TInfAdic> &CamposInfAdic()
{
    static const TCamposXML<TInfAdic> campos = {
        {tcStr, u"Z02", u"infAdFisco", 1, 2000, 0, &TInfAdic::infAdFisco, {}, {.chaveIniAntiga = u"Fisco"}},
        {tcStr, u"Z03", u"infCpl", 1, 5000, 0, &TInfAdic::infCpl, {}, {.chaveIniAntiga = u"Complemento"}},
    };
    return campos;
}

// Place of export. The older and newer names have separate members in TExporta, and no row copies
// one to the other: a document in layout 4.00 takes UFSaidaPais and xLocExporta, and values left
// in UFembarq and xLocEmbarq do not appear.
const TCamposXML<TExporta> &CamposExporta()
{
    using T = TExporta;
    // Layout 3.10 renamed the place of shipment and added the place of clearance.
    const char16_t *uf = u"Sigla da UF onde ocorrerá o embarque dos produtos";
    // ZA02 and ZA03 occur twice, and the bound 3.10 divides them, so one row of each pair applies
    // to a given layout. The INI key UFembarq differs from the tag UFEmbarq only in the case of
    // one letter and is therefore given explicitly.
    static const TCamposXML<T> campos = {
        {tcStr, u"ZA02", u"UFEmbarq", 2, 2, 1, &T::UFembarq, uf,
         {.ate = v310, .valido = UFValida, .chaveIni = u"UFembarq"}},
        {tcStr, u"ZA03", u"xLocEmbarq", 1, 60, 1, &T::xLocEmbarq, {}, {.ate = v310}},
        {tcStr, u"ZA02", u"UFSaidaPais", 2, 2, 1, &T::UFSaidaPais, uf, {.desde = v310, .valido = UFValida}},
        {tcStr, u"ZA03", u"xLocExporta", 1, 60, 1, &T::xLocExporta, {}, {.desde = v310}},
        {tcStr, u"ZA04", u"xLocDespacho", 1, 60, 0, &T::xLocDespacho, {}, {.desde = v310}},
    };
    return campos;
}

// Purchase references, each optional and independent of the others: commitment note, order and
// contract.
const TCamposXML<TCompra> &CamposCompra()
{
    static const TCamposXML<TCompra> campos = {
        {tcStr, u"ZB02", u"xNEmp", 1, 22, 0, &TCompra::xNEmp},
        {tcStr, u"ZB03", u"xPed", 1, 60, 0, &TCompra::xPed},
        {tcStr, u"ZB04", u"xCont", 1, 60, 0, &TCompra::xCont},
    };
    return campos;
}

// First slice of the sugar cane group. The daily supplies follow it, then CamposCanaTotais, the
// deductions of CamposDeduc and last CamposCanaValores, in the order of the IDs ZC02 to ZC15.
const TCamposXML<TCana> &CamposCanaSafra()
{
    // Sizes of 4 to 9 allow a harvest such as "2023" or "2023/2024". Only the length is limited
    // here; no row checks the form.
    static const TCamposXML<TCana> campos = {
        {tcStr, u"ZC02", u"safra", 4, 9, 0, &TCana::safra},
        {tcStr, u"ZC03", u"ref", 4, 9, 0, &TCana::ref},
    };
    return campos;
}

// Quantities for the month, earlier months and overall, written after the daily supplies. They are
// taken from the model as they stand; nothing here adds up the days.
const TCamposXML<TCana> &CamposCanaTotais()
{
    // Quantities carry ten decimals, where the values of the same group carry two.
    static const TCamposXML<TCana> campos = {
        {tcDe10, u"ZC07", u"qTotMes", 1, 21, 1, &TCana::qTotMes},
        {tcDe10, u"ZC08", u"qTotAnt", 1, 21, 1, &TCana::qTotAnt},
        {tcDe10, u"ZC09", u"qTotGer", 1, 21, 1, &TCana::qTotGer},
    };
    return campos;
}

// Closing values of the supply, after the deductions. Gross, total deductions and net are three
// stored fields: changing a deduction does not alter vTotDed or vLiqFor, so the model must be kept
// consistent by whoever fills it.
const TCamposXML<TCana> &CamposCanaValores()
{
    static const TCamposXML<TCana> campos = {
        {tcDe2, u"ZC13", u"vFor", 1, 15, 1, &TCana::vFor},
        {tcDe2, u"ZC14", u"vTotDed", 1, 15, 1, &TCana::vTotDed},
        {tcDe2, u"ZC15", u"vLiqFor", 1, 15, 1, &TCana::vLiqFor},
    };
    return campos;
}

// One deduction of the sugar cane group, applied for each item; these go between the quantities
// and the closing values.
const TCamposXML<TDeducCollectionItem> &CamposDeduc()
{
    static const TCamposXML<TDeducCollectionItem> campos = {
        {tcStr, u"ZC11", u"xDed", 1, 60, 1, &TDeducCollectionItem::xDed},
        {tcDe2, u"ZC12", u"vDed", 1, 15, 1, &TDeducCollectionItem::vDed},
    };
    return campos;
}

// Contact data of the technical contact for the issuing software; its CNPJ is not among the rows.
const TCamposXML<TinfRespTec> &CamposInfRespTec()
{
    // The phone has no digitos step, unlike those of the addresses, so the model has to hold it
    // just as it is to be written, within 7 to 12 characters.
    static const TCamposXML<TinfRespTec> campos = {
        {tcStr, u"#083", u"xContato", 2, 60, 1, &TinfRespTec::xContato},
        {tcStr, u"#084", u"email", 6, 60, 1, &TinfRespTec::email},
        {tcStr, u"#085", u"fone", 7, 12, 1, &TinfRespTec::fone},
    };
    return campos;
}

// One prescription for a pesticide, applied for each entry. Both fields are required, since a
// prescription is identified by its number together with the CPF of the professional who issued
// it.
const TCamposXML<Tdefensivo> &CamposDefensivo()
{
    static const TCamposXML<Tdefensivo> campos = {
        {tcStr, u"ZF03", u"nReceituario", 1, 20, 1, &Tdefensivo::nReceituario,
         u"Número da Receita ou Receituário de Aplicação do defensivo"},
        {tcStr, u"ZF03a", u"CPFRespTec", 1, 11, 1, &Tdefensivo::CPFRespTec,
         u"CPF do Responsável Técnico, emitente do receituário"},
    };
    return campos;
}

} // namespace docfiscal
