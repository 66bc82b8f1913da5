// TCTeW: the issuer and the parties with their addresses, the state-registration rule, the
// homologation names and the address normalisation.
#include "documents/cte/xml/CTeW.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;
using namespace docfiscal;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Each row ties one party to its group tag, the field IDs of the layout and its address group, so
// the same gerarParte and gerarEndereco serve every party. The closing number is the ID of the
// first address element: with 46, gerarEndereco numbers its fields #046, #047 and so on.
const TLeiauteParte kToma4{u"toma4", u"#037", u"#039", u"#040", u"#041", u"#042", u"enderToma", u"#045", 46};
// Same IDs as kToma4 under another tag: gerarToma4 takes this row when the model is not moCTe.
const TLeiauteParte kTomaTerceiro{u"tomaTerceiro", u"#037", u"#039", u"#040", u"#041", u"#042", u"enderToma", u"#045", 46};
const TLeiauteParte kToma{u"toma", u"#063", u"#064", u"#065", u"#067", u"#068", u"enderToma", u"#071", 72};
const TLeiauteParte kRem{u"rem", u"#112", u"#113", u"#114", u"#115", u"#116", u"enderReme", u"#119", 120};
const TLeiauteParte kExped{u"exped", u"#142", u"#143", u"#144", u"#145", u"#146", u"enderExped", u"#148", 149};
const TLeiauteParte kReceb{u"receb", u"#160", u"#161", u"#162", u"#163", u"#164", u"enderReceb", u"#166", 167};
const TLeiauteParte kDest{u"dest", u"#178", u"#179", u"#180", u"#181", u"#182", u"enderDest", u"#185", 186};

// The text must end in a null character, since no length is passed.
QString texto(const char16_t *t)
{
    return QString::fromUtf16(t);
}

bool preenchido(const QString &t)
{
    return !TrimFiscal(t).isEmpty();
}

// The argument serves only to choose the overload by type, which lets the gerarParte template find
// the field table of its party. A new party type needs its own overload here.
const TCamposXML<TToma4> &tabela(const TToma4 &) { return CamposToma4(); }
const TCamposXML<TToma> &tabela(const TToma &) { return CamposToma(); }
const TCamposXML<TRem> &tabela(const TRem &) { return CamposRem(); }
const TCamposXML<TExped> &tabela(const TExped &) { return CamposExped(); }
const TCamposXML<TReceb> &tabela(const TReceb &) { return CamposReceb(); }
const TCamposXML<TDest> &tabela(const TDest &) { return CamposDest(); }

// For TDest the compiler prefers this overload to the template below, so only the recipient can
// fail the check. An ISUF left blank counts as valid.
bool suframaValida(const TDest &dest) { return !preenchido(dest.ISUF) || SuframaValido(SomenteNumeros(dest.ISUF)); }
template <class G>
bool suframaValida(const G &) { return true; }

} // namespace

QString TCTeW::nomeHomologacao() const
{
    return v4() ? u"CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s
                : u"CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s;
}

// Changes its arguments in place, so callers pass copies when the model must keep its own values.
// Country 0 is treated like 1058, Brazil.
void TCTeW::normalizarMunicipio(int &cMun, QString &xMun, QString &UF, int cPais) const
{
    // This comes before the option test: an address abroad gets the EXTERIOR values even with
    // NormatizarMunicipios off.
    if (cPais != 1058 && cPais != 0) {
        cMun = 9999999;
        xMun = u"EXTERIOR"_s;
        UF = u"EX"_s;
        return;
    }
    if (!Opcoes.NormatizarMunicipios)
        return;
    // Fills whichever half is missing: code 0 with a city name is looked up by name and UF, while
    // a code with an empty name brings both name and UF. EXTERIOR and 9999999 mark places abroad
    // and are not looked up. With both halves missing, the first branch runs with the empty name.
    if (cMun == 0 && xMun != u"EXTERIOR")
        cMun = CodigoIBGEPorMunicipio(xMun, UF, Opcoes.PathArquivoMunicipios);
    else if (xMun.isEmpty() && cMun != 9999999)
        MunicipioEUFPorCodigoIBGE(cMun, Opcoes.PathArquivoMunicipios, true, UF, xMun);
}

void TCTeW::gerarEmit()
{
    const TEmit &emitente = CTe.Emit;
    Gerador.wGrupo(u"emit"_s, u"#097"_s);
    Gerador.wCampoCNPJ(u"#098"_s, emitente.CNPJ, 1058, true);
    using U = TUsoCampo<TEmit>;
    // IE, IEST and the names go before the address and CRT after it, so the table is written in
    // two selections. IEST is used only for moCTe.
    campos(SelecaoCampos(CamposEmit(),
                         {U{u"IE"}, U{.tag = u"IEST", .usado = ModeloDF == moCTe}, U{u"xNome"}, U{u"xFant"}}),
           emitente);
    if (Opcoes.ValidarInscricoes && !IEValida(SomenteNumeros(emitente.IE), emitente.enderEmit.UF))
        alertaInvalido(u"#099"_s, u"IE"_s, u"Inscrição Estadual"_s);
    // The issuer is always in Brazil: its address is never printed as one abroad.
    TEnderEmit ender = emitente.enderEmit;
    // Only the local copy is normalised, and a document that was read keeps its address as it
    // came.
    if (!lido())
        normalizarMunicipio(ender.cMun, ender.xMun, ender.UF, 1058);
    Gerador.wGrupo(u"enderEmit"_s, u"#102"_s);
    // Fields go out one by one so that an alert can follow its own field and carry that field's ID
    // and description.
    for (const auto &campo : CamposEnderEmit()) {
        campos(TCamposXML<TEnderEmit>{campo}, ender);
        if (campo.TAG == u"cMun" && !CodigoMunicipioValido(emitente.enderEmit.cMun))
            alertaInvalido(campo.ID, campo.TAG, campo.Descricao);
        if (campo.TAG == u"UF" && !UFValida(ender.UF))
            alertaInvalido(campo.ID, campo.TAG, campo.Descricao);
    }
    Gerador.wGrupo(u"/enderEmit"_s);
    // CRT is mandatory in version 4 and optional before it; the GTVe does not write it.
    if (ModeloDF != moGTVe)
        campos(SelecaoCampos(CamposEmit(), {U{.tag = u"CRT", .ocorrencias = v4() ? 1 : 0}}), emitente);
    Gerador.wGrupo(u"/emit"_s);
}

// The taker's code must precede the common body, which leaves it out. The final false keeps the
// taker's real name even in homologation.
void TCTeW::gerarToma4()
{
    TToma4 &toma4 = CTe.ide.toma4;
    const TLeiauteParte &leiaute = ModeloDF == moCTe ? kToma4 : kTomaTerceiro;
    Gerador.wGrupo(texto(leiaute.grupo), texto(leiaute.idGrupo));
    campos(SelecaoCampos(CamposToma4(), {TUsoCampo<TToma4>{u"toma"}}), toma4);
    gerarParte(toma4, toma4.enderToma, leiaute, false);
    Gerador.wGrupo(u'/' + texto(leiaute.grupo));
}

void TCTeW::gerarToma()
{
    TToma &toma = CTe.toma;
    // Here a filled IE or name counts as a taker, whereas gerarGrupoParte looks at the CNPJ/CPF or
    // the name.
    if (!opcional(u"toma"_s, preenchido(toma.IE) || preenchido(toma.xNome)))
        return;
    const bool simplificado = ModeloDF == moCTeSimp;
    Gerador.wGrupo(u"toma"_s, texto(kToma.idGrupo));
    // Only the simplified model has these two fields written here. gerarParte skips them by name,
    // so they are not repeated.
    if (simplificado)
        campos(SelecaoCampos(CamposToma(), {TUsoCampo<TToma>{u"toma"}, TUsoCampo<TToma>{u"indIEToma"}}), toma);
    gerarParte(toma, toma.enderToma, kToma, simplificado);
    Gerador.wGrupo(u"/toma"_s);
}

void TCTeW::gerarRem()
{
    // The address is passed apart from its party because the member's name differs from type to
    // type (enderReme, enderExped), which the template could not reach by one name.
    gerarGrupoParte(CTe.rem, CTe.rem.enderReme, kRem);
}

void TCTeW::gerarExped()
{
    gerarGrupoParte(CTe.exped, CTe.exped.enderExped, kExped);
}

void TCTeW::gerarReceb()
{
    gerarGrupoParte(CTe.receb, CTe.receb.enderReceb, kReceb);
}

void TCTeW::gerarDest()
{
    gerarGrupoParte(CTe.dest, CTe.dest.enderDest, kDest);
}

// A party named by its number or its name; the homologation text stands for its name.
template <class G>
void TCTeW::gerarGrupoParte(G &parte, TEndereco &endereco, const TLeiauteParte &leiaute)
{
    const QString grupo = texto(leiaute.grupo);
    if (!opcional(grupo, preenchido(parte.CNPJCPF) || preenchido(parte.xNome)))
        return;
    Gerador.wGrupo(grupo, texto(leiaute.idGrupo));
    gerarParte(parte, endereco, leiaute, true);
    // The place comes last in the group, after the e-mail that ends gerarParte, and only the
    // sender and the recipient have one.
    if constexpr (std::is_same_v<G, TRem>)
        gerarLocal(u"locColeta"_s, CTe.rem.locColeta);
    if constexpr (std::is_same_v<G, TDest>)
        gerarLocal(u"locEnt"_s, CTe.dest.locEnt);
    Gerador.wGrupo(u'/' + grupo);
}

// The pick-up or delivery place of a document read that had one; the writer builds none of its own.
void TCTeW::gerarLocal(const QString &tag, const TLocColeta &l)
{
    if (!lido() || !Gerador.Presente(tag))
        return;
    // Of the fields written through wCampo here, only xCpl has a minimum of 0 occurrences.
    Gerador.wGrupo(tag, u"#"_s);
    Gerador.wCampoCNPJCPF(u"#"_s, u"#"_s, l.CNPJCPF);
    Gerador.wCampo(tcStr, u"#"_s, u"xNome"_s, 2, 60, 1, l.xNome, u"Razão social ou Nome"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"xLgr"_s, 2, 255, 1, l.xLgr, u"Logradouro"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"nro"_s, 1, 60, 1, l.nro, u"Número"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"xCpl"_s, 1, 60, 0, l.xCpl, u"Complemento"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"xBairro"_s, 2, 60, 1, l.xBairro, u"Bairro"_s);
    Gerador.wCampo(tcInt, u"#"_s, u"cMun"_s, 7, 7, 1, l.cMun, u"Código do município"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"xMun"_s, 2, 60, 1, l.xMun, u"Nome do município"_s);
    Gerador.wCampo(tcStr, u"#"_s, u"UF"_s, 2, 2, 1, l.UF, u"Sigla da UF"_s);
    Gerador.wGrupo(u'/' + tag);
}

// The body of a party group from its CNPJ/CPF on; the caller opened the group and wrote what
// comes before (the taker's code).
template <class G>
void TCTeW::gerarParte(G &parte, TEndereco &endereco, const TLeiauteParte &leiaute, bool substituiNome)
{
    // A party without a country is one in Brazil: the model is told so.
    if (!lido() && endereco.cPais == 0)
        endereco.cPais = 1058;
    // A generated document has country 1058 here if it came with 0. One that was read may still
    // hold 0, which gerarDocumentoParte also takes as Brazil.
    gerarDocumentoParte(parte.CNPJCPF, endereco.cPais, leiaute);
    QString UF = endereco.UF;
    // The IE is checked against the UF that will be printed, so the normalisation runs here on
    // copies; gerarEndereco repeats it later for the address itself. For a party abroad the UF
    // becomes EX.
    if (!lido()) {
        int cMun = endereco.cMun;
        QString xMun = endereco.xMun;
        normalizarMunicipio(cMun, xMun, UF, endereco.cPais);
    }
    gerarIE(texto(leiaute.idIE), parte.IE, UF);
    // The text replaces the name only when the caller allows it, the document is being generated
    // and the environment is homologation.
    const bool homologacao = substituiNome && !lido() && CTe.ide.tpAmb == taHomologacao;
    Gerador.wCampo(tcStr, texto(leiaute.idNome), u"xNome"_s, 2, 60, 1, homologacao ? nomeHomologacao() : parte.xNome,
                   u"Razão social ou Nome"_s);
    const TCamposXML<G> &todos = tabela(parte);
    // Everything in the table that has no fixed place elsewhere goes between the name and the
    // address. A field added to the table is printed here unless its tag joins this list, so one
    // written separately must be listed to avoid a second copy.
    campos(SemCampos(todos, {u"toma", u"indIEToma", u"IE", u"xNome", u"email"}), parte);
    if (Opcoes.ValidarInscricoes && !suframaValida(parte))
        alertaInvalido(u"#184"_s, u"ISUF"_s, u"Inscrição na SUFRAMA"_s);
    gerarEndereco(endereco, leiaute);
    // The e-mail was held back above because it follows the address group.
    campos(SelecaoCampos(todos, {TUsoCampo<G>{u"email"}}), parte);
}

void TCTeW::gerarDocumentoParte(const QString &CNPJCPF, int cPais, const TLeiauteParte &leiaute)
{
    if (cPais == 1058 || cPais == 0) {
        Gerador.wCampoCNPJCPF(texto(leiaute.idCNPJ), texto(leiaute.idCPF), CNPJCPF);
        return;
    }
    // Abroad the party has no Brazilian number: the layout's zeros stand in its place. A
    // document read keeps what it had there.
    Gerador.wCampo(tcStr, texto(leiaute.idCNPJ), u"CNPJ"_s, 0, 14, 1,
                   lido() ? SomenteNumeros(CNPJCPF) : u"00000000000000"_s, u"CNPJ(MF)"_s);
}

void TCTeW::gerarIE(const QString &id, const QString &IE, const QString &UF)
{
    // The comparison is exact after trimming: lower-case "isento" is not recognised and goes
    // through SomenteNumeros like a number.
    const QString aparado = TrimFiscal(IE);
    // "ISENTO" is a value of its own, written as it is and even where the rule would drop it.
    const bool isento = aparado == u"ISENTO";
    Gerador.wCampo(tcStr, id, u"IE"_s, 0, 14, isento ? 1 : 0, isento ? IE : SomenteNumeros(IE),
                   u"Inscrição Estadual"_s);
    if (Opcoes.ValidarInscricoes && !IEValida(isento ? aparado : SomenteNumeros(IE), UF))
        alertaInvalido(id, u"IE"_s, u"Inscrição Estadual"_s);
}

void TCTeW::gerarEndereco(const TEndereco &endereco, const TLeiauteParte &leiaute)
{
    // The copy takes the normalised city and UF, leaving the caller's address unchanged.
    TEndereco impresso = endereco;
    if (!lido())
        normalizarMunicipio(impresso.cMun, impresso.xMun, impresso.UF, impresso.cPais);
    const QString grupo = texto(leiaute.grupoEndereco);
    Gerador.wGrupo(grupo, texto(leiaute.idEndereco));
    // The counter advances for every field of the table, even one that ends up not printed, so an
    // ID depends on position alone: starting at 186, the third field is #188.
    int id = leiaute.primeiroIdEndereco;
    for (TCampoXML<TEndereco> campo : CamposEndereco()) {
        // Each party numbers its address elements from its own first ID.
        campo.ID = u'#' + QString::number(id++).rightJustified(3, u'0');
        campos(TCamposXML<TEndereco>{campo}, impresso);
        // The city code is checked as the document gave it, not as normalised; the UF below is
        // checked as printed.
        if (campo.TAG == u"cMun" && !CodigoMunicipioValido(endereco.cMun))
            alertaInvalido(campo.ID, campo.TAG, campo.Descricao);
        if (campo.TAG == u"UF" && !UFValida(impresso.UF))
            alertaInvalido(campo.ID, campo.TAG, campo.Descricao);
    }
    Gerador.wGrupo(u'/' + grupo);
}

} // namespace cte
