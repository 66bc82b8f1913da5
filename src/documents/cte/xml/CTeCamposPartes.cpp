// The CT-e field tables of the issuer, the parties and their addresses, and the closing groups.
#include "documents/cte/xml/CTeCampos.h"

#include "documents/dfe/FuncoesFiscais.h"

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Builds the tables for the issuer, the taker and the other parties, their addresses, the
// technical contact and the annulment. Parties with the same elements get their rows from
// camposParte, which differs between them by layout IDs and by the members their types have; the
// taker tables put their own rows in front. Neither CNPJ/CPF nor the nested address is a row: the
// reader takes the document number first, runs the party's table, and then opens the address
// group.
constexpr double kV3 = 3;

// Strips punctuation on writing, for phones and for the issuer's state registrations.
QString somenteDigitos(const QString &texto)
{
    return SomenteNumeros(texto);
}

// A member the address inherits, seen as one of the address itself.
template <class G, class M, class B>
constexpr M G::*membro(M B::*p)
{
    // For an inherited member, &G::xLgr has a type that names the base, which does not match a
    // parameter expecting a member of G. The base is deduced here and the pointer converted to the
    // derived class; a virtual or ambiguous base would not compile.
    return static_cast<M G::*>(p);
}

// The IDs of one party's elements (its address apart).
struct TIdsParte {
    // Filled by position, so the order matters: a missing entry shifts those after it to the wrong
    // element.
    const char16_t *IE, *xNome, *xFant, *fone, *email;
};

// A party's fields after its CNPJ/CPF; xFant and ISUF only for the parties that have them.
template <class G>
TCamposXML<G> camposParte(const TIdsParte &ids)
{
    // Rows are added in layout order. The IE is written as held, without the digit filter the
    // issuer's has, and its minimum of 0 lets it be empty.
    TCamposXML<G> c;
    c.emplace_back(tcStr, ids.IE, u"IE", 0, 14, 0, &G::IE, u"Inscrição Estadual");
    c.emplace_back(tcStr, ids.xNome, u"xNome", 2, 60, 1, &G::xNome, u"Razão social ou Nome");
    // Decided at compile time: for a type without xFant the branch is discarded, so the missing
    // member is not an error.
    if constexpr (requires(G g) { g.xFant; })
        c.emplace_back(tcStr, ids.xFant, u"xFant", 2, 60, 0, &G::xFant, u"Nome fantasia");
    // The options type is spelled out because emplace_back cannot deduce a braced list.
    c.emplace_back(tcStr, ids.fone, u"fone", 7, 12, 0, &G::fone, u"Telefone",
                   typename TCampoXML<G>::Opcoes{.escrita = somenteDigitos});
    // ISUF comes between phone and e-mail, #184 after the recipient's #183, so it cannot simply be
    // appended by CamposDest.
    if constexpr (std::is_same_v<G, TDest>)
        c.emplace_back(tcStr, u"#184", u"ISUF", 8, 9, 0, &G::ISUF, u"Inscrição na SUFRAMA");
    c.emplace_back(tcStr, ids.email, u"email", 1, 60, 0, &G::email, u"Endereço de E-mail");
    return c;
}

} // namespace

const TCamposXML<TEmit> &CamposEmit()
{
    using G = TEmit;
    // The reader saves CRT before running this table and puts it back when the element is absent,
    // so an old document does not reset the regime.
    static const TCamposXML<G> c = {
        {tcStr, u"#099", u"IE", 2, 14, 1, &G::IE, u"Inscrição Estadual", {.escrita = somenteDigitos}},
        {tcStr, u"#100", u"IEST", 2, 14, 0, &G::IEST, u"Inscrição Estadual do Substituto tributário",
         {.desde = kV3, .escrita = somenteDigitos}},
        {tcStr, u"#101", u"xNome", 2, 60, 1, &G::xNome, u"Razão social ou Nome"},
        {tcStr, u"#102", u"xFant", 2, 60, 0, &G::xFant, u"Nome fantasia"},
        {tcStr, u"#", u"CRT", 1, 1, 0, &G::CRT, CRTCTeToStr, StrToCRTCTe, u"Código do Regime Tributário"},
    };
    return c;
}

const TCamposXML<TEnderEmit> &CamposEnderEmit()
{
    using G = TEnderEmit;
    // The GTV-e's origin and destination are read with this table too. The phone belongs to the
    // type itself and needs no membro, unlike the other rows.
    static const TCamposXML<G> c = {
        {tcStr, u"#103", u"xLgr", 2, 60, 1, membro<G>(&G::xLgr), u"Logradouro"},
        {tcStr, u"#104", u"nro", 1, 60, 1, membro<G>(&G::nro), u"Número do Logradouro"},
        {tcStr, u"#105", u"xCpl", 1, 60, 0, membro<G>(&G::xCpl), u"Complemento"},
        {tcStr, u"#106", u"xBairro", 2, 60, 1, membro<G>(&G::xBairro), u"Bairro"},
        {tcInt, u"#107", u"cMun", 7, 7, 1, membro<G>(&G::cMun), u"Código IBGE do município"},
        {tcStr, u"#108", u"xMun", 2, 60, 1, membro<G>(&G::xMun), u"Nome do município"},
        {tcInt, u"#109", u"CEP", 8, 8, 0, membro<G>(&G::CEP), u"CEP"},
        {tcStr, u"#110", u"UF", 2, 2, 1, membro<G>(&G::UF), u"Sigla da UF"},
        {tcStr, u"#111", u"fone", 7, 12, 0, &G::fone, u"Telefone", {.escrita = somenteDigitos}},
    };
    return c;
}

const TCamposXML<TEndereco> &CamposEndereco()
{
    using G = TEndereco;
    // One table for the taker, sender, dispatcher, receiver and recipient, so its IDs are the same
    // whichever party is being handled. Its street limit is 255, against 60 for the issuer's
    // address.
    static const TCamposXML<G> c = {
        {tcStr, u"#120", u"xLgr", 2, 255, 1, membro<G>(&G::xLgr), u"Logradouro"},
        {tcStr, u"#121", u"nro", 1, 60, 1, membro<G>(&G::nro), u"Número do Logradouro"},
        {tcStr, u"#122", u"xCpl", 1, 60, 0, membro<G>(&G::xCpl), u"Complemento"},
        {tcStr, u"#123", u"xBairro", 2, 60, 1, membro<G>(&G::xBairro), u"Bairro"},
        {tcInt, u"#124", u"cMun", 7, 7, 1, membro<G>(&G::cMun), u"Código IBGE do município"},
        {tcStr, u"#125", u"xMun", 2, 60, 1, membro<G>(&G::xMun), u"Nome do município"},
        {tcInt, u"#126", u"CEP", 8, 8, 0, membro<G>(&G::CEP), u"CEP"},
        {tcStr, u"#127", u"UF", 2, 2, 1, membro<G>(&G::UF), u"Sigla da UF"},
        {tcInt, u"#128", u"cPais", 4, 4, 0, &G::cPais, u"Código do País"},
        {tcStr, u"#129", u"xPais", 2, 60, 0, &G::xPais, u"Nome do País"},
    };
    return c;
}

const TCamposXML<TToma> &CamposToma()
{
    using G = TToma;
    // Built in a lambda so that the table can be extended and still end up const.
    static const TCamposXML<G> c = [] {
        TCamposXML<G> t = {
            {tcStr, u"#036", u"toma", 1, 1, 1, &G::Toma, TomadorToStr, StrToTomador, u"Tomador do Serviço"},
            {tcStr, u"#035", u"indIEToma", 1, 1, 1, &G::indIEToma, IndIEDestToStr, StrToIndIEDest,
             u"Indicador de I.E. do tomador"},
        };
        // The party rows follow the taker's two own rows; the temporary table lives until the loop
        // ends.
        for (auto &campo : camposParte<G>({u"#067", u"#068", u"#069", u"#070", u"#082"}))
            t.push_back(campo);
        return t;
    }();
    return c;
}

const TCamposXML<TToma4> &CamposToma4()
{
    using G = TToma4;
    // The reader uses this table for both toma4 and tomaTerceiro, and copies the code found to
    // toma03 as well.
    static const TCamposXML<G> c = [] {
        TCamposXML<G> t = {
            {tcStr, u"#038", u"toma", 1, 1, 1, &G::toma, TomadorToStr, StrToTomador, u"Tomador do Serviço"},
        };
        for (auto &campo : camposParte<G>({u"#041", u"#042", u"#043", u"#044", u"#056"}))
            t.push_back(campo);
        return t;
    }();
    return c;
}

const TCamposXML<TRem> &CamposRem()
{
    // A pick-up place nested in the sender has an xNome too, so the reader reads the name again,
    // stopping at locColeta.
    static const auto c = camposParte<TRem>({u"#115", u"#116", u"#117", u"#118", u"#130"});
    return c;
}

const TCamposXML<TExped> &CamposExped()
{
    // The third entry is the place of xFant and must stay filled: without it #147 would move to
    // xFant and #159 to the phone.
    static const auto c = camposParte<TExped>({u"#145", u"#146", u"", u"#147", u"#159"});
    return c;
}

const TCamposXML<TReceb> &CamposReceb()
{
    // Same layout of IDs as the dispatcher, the xFant place included.
    static const auto c = camposParte<TReceb>({u"#163", u"#164", u"", u"#165", u"#177"});
    return c;
}

const TCamposXML<TDest> &CamposDest()
{
    // The delivery place repeats xNome, so the reader reads the recipient's name again, stopping
    // at locEnt.
    static const auto c = camposParte<TDest>({u"#181", u"#182", u"", u"#183", u"#196"});
    return c;
}

const TCamposXML<TinfRespTec> &CamposInfRespTec()
{
    using G = TinfRespTec;
    // CNPJ, idCSRT and hashCSRT are not rows here; the reader takes them separately around this
    // table.
    static const TCamposXML<G> c = {
        {tcStr, u"#083", u"xContato", 2, 60, 1, &G::xContato, u"Nome da pessoa a ser contatada"},
        {tcStr, u"#084", u"email", 6, 60, 1, &G::email, u"Endereço de E-mail"},
        {tcStr, u"#085", u"fone", 7, 12, 1, &G::fone, u"Telefone"},
    };
    return c;
}

const TCamposXML<TInfCteAnu> &CamposInfCteAnu()
{
    using G = TInfCteAnu;
    // The annulled document's key has no row: the reader takes it from the tag chCte, with that
    // capitalisation. It also reads dEmi directly rather than through this table.
    static const TCamposXML<G> c = {
        {tcDat, u"#414", u"dEmi", 10, 10, 1, &G::dEmi, u"Data de emissão"},
    };
    return c;
}

} // namespace cte
