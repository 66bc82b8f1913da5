// Every row of the NF-e field tables held against the published 4.00 schema: the element is
// declared in its group and in the table's order, may occur once, is required or optional as the
// row says, and the longest and shortest values the row writes pass the element's type (lengths,
// patterns, enumerations) while one character or digit more does not. The schema is the oracle;
// the rows whose difference is known are named below with the reason.
#include "documents/model/CFeCampos.h"
#include "documents/model/NFeCampos.h"
#include "EsquemaXsd.h"
#include "support/esquemas/EsquemasFiscais.h"

#include <QMap>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace docfiscal;
using namespace dfe;
using namespace Qt::StringLiterals;

namespace {


// What one row of a table says, in the 4.00 layout.
struct Linha {
    QString tag;
    // Not used in any check; it opens the detail of a difference, so that the row can be found in
    // its table.
    QString id;
    // The type as it stands in the layout under test, since a row may change type between layouts.
    TpcnTipoCampo tipo;
    // Zero means that the row sets no shortest length, and the minimum is then not tried against
    // the schema.
    int min;
    int max;
    // Read as a flag by the checks: 1 for a field that is always written, 0 for one that may be
    // left out.
    int ocorrencias;
    bool condicional; // written or required by a condition of the group
};

// The number of places for a decimal type and -1 for any other. The sign is used too: amostras
// builds decimal samples when it is positive, and conferirValores tries the minimum length only
// when it is negative.
int casasDecimais(TpcnTipoCampo t)
{
    switch (t) {
    case tcDe1: return 1;
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe5: return 5;
    case tcDe6: return 6;
    case tcDe7: return 7;
    case tcDe8: return 8;
    case tcDe10: return 10;
    default: return -1;
    }
}

// Values of `n` characters (digits, for a decimal: digits besides the point) a row of the type
// could write: a run of one character, or a one followed by zeros (rates capped at 100).
QStringList amostras(TpcnTipoCampo tipo, int n)
{
    // No samples for a length of zero or less. An empty list counts as refused in algumaAceita, so
    // callers must not ask for a length that makes no sense.
    if (n <= 0)
        return {};
    const int casas = casasDecimais(tipo);
    if (casas > 0) {
        // The point is not counted: five digits with two places give 111.11 and 100.00, six
        // characters each. The second sample is there for rates, as a type capped at 100 refuses
        // the first and takes the second. Two digits with two places leave nothing before the
        // point, so there is no sample.
        const int inteiros = n - casas;
        if (inteiros < 1)
            return {};
        return {QString(inteiros, u'1') + u'.' + QString(casas, u'1'),
                u'1' + QString(inteiros - 1, u'0') + u'.' + QString(casas, u'0')};
    }
    // For a length of 3 these are 111, AAA and 100. Digits serve the numeric types and letters the
    // patterns that want them; one accepted sample is enough for the length to pass.
    return {QString(n, u'1'), QString(n, u'A'), u'1' + QString(n - 1, u'0')};
}

// The one value of a date or time row.
QString amostraData(TpcnTipoCampo tipo)
{
    // The empty string for other types is a signal: conferirValores goes on to codes and lengths
    // when it gets one, and stops after the format check otherwise.
    switch (tipo) {
    case tcDat: return u"2018-08-08"_s;
    case tcDatHor: return u"2018-08-08T10:25:10-03:00"_s;
    case tcHor: return u"10:25:10"_s;
    default: return {};
    }
}

// Collects the differences between field tables and one schema at one layout. Each call to tabela
// reduces a table to plain rows, checks them against the group at the given path and adds to the
// same result, so the accessors are to be read after the last table. A different schema or layout
// needs another object.
class Conferencia {
public:
    // The rows present in layout `leiaute`, the schema's.
    Conferencia(const esquemas::EsquemaXsd &xsd, double leiaute) : m_xsd(xsd), m_leiaute(leiaute) {}

    // A template because a table is typed by the group it belongs to. The rows are copied into
    // Linha, which has no such type, so the checks themselves are written once.
    template <class G>
    void tabela(const QString &caminho, const TCamposXML<G> &campos)
    {
        std::vector<Linha> linhas;
        for (const TCampoXML<G> &c : campos) {
            // Rows outside the layout are listed and not checked, nor do they count in conferidas.
            // The NF-e test prints the list, so a row that drops out by accident can be seen.
            if (!c.naVersao(m_leiaute)) {
                m_foraDoLeiaute << caminho + u'/' + c.TAG + u" ("_s + c.ID + u')';
                continue;
            }
            // Type and maximum are asked for by layout, as they can differ between layouts. The
            // conditions themselves are not run, because there is no filled group to run them on;
            // having one is enough to exempt the row from the required and optional checks.
            linhas.push_back({c.TAG, c.ID, c.tipoNaVersao(m_leiaute), c.min, c.maxNaVersao(m_leiaute), c.ocorrencias,
                              c.opcoes.se != nullptr || c.opcoes.obrigatorioSe != nullptr});
        }
        conferir(caminho, linhas);
    }

    // Each difference as "path/tag: check", with what was found.
    const QMap<QString, QString> &diferencas() const { return m_diferencas; }
    const QStringList &foraDoLeiaute() const { return m_foraDoLeiaute; }
    // Counts rows, not distinct fields: a table checked in two forms counts twice. The tests
    // compare it with a known number, as a table that came back empty would otherwise agree with
    // anything.
    int conferidas() const { return m_conferidas; }

private:
    // The key is the path, the tag and the name of the check, for instance
    // "NFe/infNFe/dest/enderDest/cMun: minimo", and the list of known differences has to use the
    // same spelling. Inserting under a key that exists replaces the text, so a field checked in
    // two forms leaves one entry per check.
    void difere(const QString &caminho, const Linha &l, const char *aspecto, const QString &detalhe)
    {
        m_diferencas.insert(caminho + u'/' + l.tag + u": "_s + QString::fromLatin1(aspecto), l.id + u": "_s + detalhe);
    }

    void conferir(const QString &caminho, const std::vector<Linha> &linhas)
    {
        // Without the group there is nothing to compare the rows with. One difference stands for
        // the whole table, and its rows are not counted as checked.
        _xmlNode *grupo = m_xsd.grupo(caminho);
        if (!grupo) {
            m_diferencas.insert(caminho + u": grupo"_s, u"o esquema não declara o grupo"_s);
            return;
        }
        // Order starts afresh with each table. Where a group is written from several tables, as
        // emit is, the order between one table and the next is not checked.
        int ordemAnterior = 0;
        QStringList vistas;
        for (const Linha &l : linhas) {
            // Counted before the lookup, so a row that the schema does not declare is included in
            // the total.
            ++m_conferidas;
            const std::optional<esquemas::ElementoXsd> e = m_xsd.elemento(grupo, l.tag);
            if (!e) {
                difere(caminho, l, "declarado", u"o esquema não tem o elemento no grupo"_s);
                continue;
            }
            // A tag may stand in more than one row of a table. Only its first row takes part in
            // the order check; a later one would seem to go backwards although it is the same
            // element.
            if (!vistas.contains(l.tag)) {
                vistas << l.tag;
                if (e->ordem < ordemAnterior)
                    difere(caminho, l, "ordem", u"vem antes do campo anterior da tabela no esquema"_s);
                // Moves on even after a difference, so one misplaced field is reported once. With
                // schema positions 3, 9, 5, 6 the third row is reported, and the fourth is
                // compared with 5 and passes.
                ordemAnterior = e->ordem;
            }
            // A row stands for an element written once. Those that repeat are leaves of a list,
            // such as NVE, and have to be named among the known differences.
            if (e->maxOccurs != 1)
                difere(caminho, l, "maxOccurs", u"o esquema o repete (maxOccurs %1)"_s.arg(e->maxOccurs));
            // The table writes the field in each document while the schema would allow it to be
            // absent. That is valid output, so the rows concerned are accepted by name, most of
            // them because a zero has a meaning there.
            if (!l.condicional && l.ocorrencias == 1 && e->minOccurs == 0)
                difere(caminho, l, "obrigatorio", u"a tabela o escreve sempre, o esquema o tem opcional"_s);
            // The riskier direction: the writer could leave out something the schema demands. The
            // element's own minOccurs does not settle it, so opcionalNoContexto excuses elements
            // that the surrounding structure already makes optional.
            if (!l.condicional && l.ocorrencias == 0 && e->minOccurs >= 1 && !e->opcionalNoContexto)
                difere(caminho, l, "opcional", u"a tabela pode deixá-lo de fora, o esquema o exige"_s);
            conferirValores(caminho, l, m_xsd.facetas(*e));
        }
    }

    // True if one of the values passes. For an empty list it is false, which reads as refused in
    // the checks of the maximum and the minimum, and as no difference in the check of one more
    // than the maximum.
    bool algumaAceita(const esquemas::Facetas &f, const QStringList &valores) const
    {
        return std::any_of(valores.begin(), valores.end(), [&](const QString &v) { return m_xsd.aceita(f, v); });
    }

    // Goes from the most specific rule to the most general and stops at the first that applies: an
    // element that is itself a group, a date or time, a list of codes, and last the lengths. A
    // date or a list of codes never reaches the length samples, which would fail there for reasons
    // unrelated to length.
    void conferirValores(const QString &caminho, const Linha &l, const esquemas::Facetas &f)
    {
        if (!f.simples) {
            difere(caminho, l, "tipo", u"o esquema o declara como grupo"_s);
            return;
        }
        const QString data = amostraData(l.tipo);
        if (!data.isEmpty()) {
            if (!m_xsd.aceita(f, data))
                difere(caminho, l, "formato", u"o esquema recusa \"%1\""_s.arg(data));
            return;
        }
        // Codes listed in a pattern ("AC|AL|...") are an enumeration too.
        QStringList codigos = f.enumeracao;
        // Accepts a pattern made wholly of plain words separated by bars, and a single word counts
        // as a list of one. Anything with brackets or counts, such as [0-9]{2}, does not match and
        // is left to the samples.
        static const QRegularExpression soCodigos(u"^[A-Za-z0-9]+(\\|[A-Za-z0-9]+)*$"_s);
        // An enumeration already found wins, and so does the first pattern that qualifies. A step
        // with several patterns is passed over, since its codes would be spread among them.
        for (const QStringList &passo : f.padroes)
            if (codigos.isEmpty() && passo.size() == 1 && soCodigos.match(passo.first()).hasMatch())
                codigos = passo.first().split(u'|');
        if (!codigos.isEmpty()) {
            // The shortest starts above any real length so that the first code replaces it. The
            // list is not empty here, so both values are always set from a code.
            qsizetype maior = 0, menor = 1 << 20;
            for (const QString &v : codigos) {
                maior = std::max(maior, v.size());
                menor = std::min(menor, v.size());
            }
            // The longest code must match the table's maximum exactly, while the table's minimum
            // may be lower than the shortest code. For motDesICMS in ICMS30 the codes have one
            // character and the table allows more, so the row is reported; codes of two characters
            // against a table of 1 to 2 are not.
            if (maior != l.max || menor < l.min)
                difere(caminho, l, "tamanho",
                       u"códigos de %1 a %2 caracteres, a tabela %3 a %4"_s.arg(menor).arg(maior).arg(l.min).arg(l.max));
            return;
        }
        // The longest value that the row writes must be possible in the schema. A refusal can also
        // mean that no sample has the right shape, as with nFCI, and that is then recorded as a
        // known difference.
        if (!algumaAceita(f, amostras(l.tipo, l.max)))
            difere(caminho, l, "maximo", u"o esquema recusa um valor de tamanho %1"_s.arg(l.max));
        // One character or digit more has to be refused in each sample. If the schema takes it,
        // the table is stricter than the type, or the type has no upper limit.
        if (algumaAceita(f, amostras(l.tipo, l.max + 1)))
            difere(caminho, l, "acimaDoMaximo", u"o esquema aceita um valor de tamanho %1"_s.arg(l.max + 1));
        // Decimals are left out because their places are fixed: a minimum of 1 with two places
        // leaves no digit before the point, so amostras would give nothing and the row would fail
        // for no reason.
        if (l.min > 0 && casasDecimais(l.tipo) < 0 && !algumaAceita(f, amostras(l.tipo, l.min)))
            difere(caminho, l, "minimo", u"o esquema recusa um valor de tamanho %1"_s.arg(l.min));
    }

    // Held by reference, so the schema must outlive the object. The tests declare it first for
    // that reason.
    const esquemas::EsquemaXsd &m_xsd;
    double m_leiaute;
    QMap<QString, QString> m_diferencas;
    QStringList m_foraDoLeiaute;
    int m_conferidas = 0;
};

// The ICMS groups of the 4.00 layout and the situation codes whose lists they take.
const std::pair<const char *, std::vector<TpcnCSTIcms>> kGruposCST[] = {
    {"ICMS00", {cst00}},   {"ICMS02", {cst02}},          {"ICMS10", {cst10}},
    {"ICMS15", {cst15}},   {"ICMS20", {cst20}},          {"ICMS30", {cst30}},
    {"ICMS40", {cst40, cst41, cst50}}, {"ICMS51", {cst51}}, {"ICMS53", {cst53}},
    {"ICMS60", {cst60}},   {"ICMS61", {cst61}},          {"ICMS70", {cst70}},
    {"ICMS90", {cst90}},   {"ICMSPart", {cstPart10, cstPart90}}, {"ICMSST", {cstRep41, cstRep60}},
};
// Several codes can share one group, as 102, 103, 300 and 400 do in ICMSSN102. The table is asked
// for code by code, since the rows are chosen by the code and not by the group's name.
const std::pair<const char *, std::vector<TpcnCSOSNIcms>> kGruposCSOSN[] = {
    {"ICMSSN101", {csosn101}}, {"ICMSSN102", {csosn102, csosn103, csosn300, csosn400}},
    {"ICMSSN201", {csosn201}}, {"ICMSSN202", {csosn202, csosn203}},
    {"ICMSSN500", {csosn500}}, {"ICMSSN900", {csosn900}},
};

// The map from the schema's paths to the tables that write them. A group written in parts, such as
// emit, prod or cana, appears once for each table. A new table has to be added here by hand, or
// its rows are never held against the schema.
void conferirNFe(Conferencia &c)
{
    const QString inf = u"NFe/infNFe"_s;
    const QString det = inf + u"/det"_s;
    const QString prod = det + u"/prod"_s;
    const QString imposto = det + u"/imposto"_s;
    c.tabela(inf + u"/ide"_s, CamposIde());
    c.tabela(inf + u"/ide/NFref"_s, CamposNFref());
    c.tabela(inf + u"/ide/NFref/refNF"_s, CamposRefNF());
    c.tabela(inf + u"/ide/NFref/refNFP"_s, CamposRefNFP());
    c.tabela(inf + u"/ide/NFref/refECF"_s, CamposRefECF());
    c.tabela(inf + u"/emit"_s, CamposEmitNome());
    c.tabela(inf + u"/emit"_s, CamposEmitInscricoes());
    c.tabela(inf + u"/emit/enderEmit"_s, CamposEnderEmit());
    c.tabela(inf + u"/dest"_s, CamposDestEstrangeiro());
    c.tabela(inf + u"/dest"_s, CamposDest());
    c.tabela(inf + u"/dest/enderDest"_s, CamposEnderDest());
    c.tabela(inf + u"/avulsa"_s, CamposAvulsa());
    // One table function serves both places; the flag picks the rows of the pickup group when true
    // and those of the delivery group when false.
    c.tabela(inf + u"/retirada"_s, CamposLocal(true));
    c.tabela(inf + u"/entrega"_s, CamposLocal(false));

    // The tables of one product, kept apart because other groups or conditions come between them.
    // The list holds addresses, so that the tables are neither copied nor moved, and it can hold
    // them together because they share one type.
    for (const auto *t : {&CamposProdCodigo(), &CamposProdCodigoBarra(), &CamposProdNCM(), &CamposProdCEST(),
                          &CamposProdComercial(), &CamposProdTributavel(), &CamposProdPedido(), &CamposProdRECOPI()})
        c.tabela(prod, *t);
    c.tabela(prod, CamposNVE());
    c.tabela(prod + u"/gCred"_s, CamposCredPresumido());
    c.tabela(prod + u"/DI"_s, CamposDI());
    c.tabela(prod + u"/DI"_s, CamposDIExportador());
    c.tabela(prod + u"/DI/adi"_s, CamposAdi());
    c.tabela(prod + u"/detExport"_s, CamposDetExport());
    c.tabela(prod + u"/detExport/exportInd"_s, CamposExportInd());
    c.tabela(prod + u"/rastro"_s, CamposRastro());
    c.tabela(prod + u"/veicProd"_s, CamposVeicProd());
    c.tabela(prod + u"/med"_s, CamposMed());
    c.tabela(prod + u"/arma"_s, CamposArma());
    c.tabela(prod + u"/comb"_s, CamposComb());
    c.tabela(prod + u"/comb"_s, CamposCombUFCons());
    c.tabela(prod + u"/comb"_s, CamposCombBio());
    c.tabela(prod + u"/comb/origComb"_s, CamposOrigComb());
    c.tabela(prod + u"/comb/CIDE"_s, CamposCIDE());
    c.tabela(prod + u"/comb/encerrante"_s, CamposEncerrante());

    // The default writing options are enough, as they only have to pick the rows. Each code is
    // then checked under its group's path, so ICMS40 is gone through three times, for 40, 41 and
    // 50.
    const TEscritaICMS escrita;
    for (const auto &[grupo, csts] : kGruposCST)
        for (const TpcnCSTIcms cst : csts)
            c.tabela(imposto + u"/ICMS/"_s + QString::fromLatin1(grupo), CamposICMSCST(cst, escrita));
    for (const auto &[grupo, csosns] : kGruposCSOSN)
        for (const TpcnCSOSNIcms csosn : csosns)
            c.tabela(imposto + u"/ICMS/"_s + QString::fromLatin1(grupo), CamposICMSSN(csosn, escrita));
    c.tabela(imposto + u"/IPI"_s, CamposIPI());
    c.tabela(imposto + u"/IPI/IPITrib"_s, CamposIPITrib());
    c.tabela(imposto + u"/IPI/IPINT"_s, CamposIPINT());
    c.tabela(imposto + u"/II"_s, CamposII());
    // The suffix completes two paths at once: Aliq gives PIS/PISAliq and COFINS/COFINSAliq. Each
    // variant is checked in the inner group that holds it.
    const std::pair<TGrupoPisCofins, const char *> variantes[] = {
        {gpcAliq, "Aliq"}, {gpcQtde, "Qtde"}, {gpcNT, "NT"}, {gpcOutr, "Outr"}};
    for (const auto &[grupo, nome] : variantes) {
        c.tabela(imposto + u"/PIS/PIS"_s + QString::fromLatin1(nome), CamposPISVariante(grupo));
        c.tabela(imposto + u"/COFINS/COFINS"_s + QString::fromLatin1(nome), CamposCOFINSVariante(grupo));
    }
    c.tabela(imposto + u"/PISST"_s, CamposPISST());
    c.tabela(imposto + u"/COFINSST"_s, CamposCOFINSST());
    c.tabela(imposto + u"/ISSQN"_s, CamposISSQN());
    c.tabela(imposto + u"/ICMSUFDest"_s, CamposICMSUFDest());
    c.tabela(det + u"/impostoDevol"_s, CamposImpostoDevol());
    c.tabela(det + u"/impostoDevol/IPI"_s, CamposIPIDevol());
    // The flag separates the two kinds of note that share a layout: false for obsCont and true for
    // obsFisco, here and again under infAdic.
    c.tabela(det + u"/obsItem/obsCont"_s, CamposObsItem(false));
    c.tabela(det + u"/obsItem/obsFisco"_s, CamposObsItem(true));

    c.tabela(inf + u"/total/ICMSTot"_s, CamposICMSTot());
    c.tabela(inf + u"/total/ISSQNtot"_s, CamposISSQNtot());
    c.tabela(inf + u"/total/ISSQNtot"_s, CamposISSQNtotRegime());
    c.tabela(inf + u"/transp"_s, CamposTranspModalidade());
    c.tabela(inf + u"/transp"_s, CamposTranspBalsa());
    c.tabela(inf + u"/total/retTrib"_s, CamposRetTrib());
    c.tabela(inf + u"/transp/transporta"_s, CamposTransporta());
    c.tabela(inf + u"/transp/retTransp"_s, CamposRetTransp());
    c.tabela(inf + u"/transp/veicTransp"_s, CamposVeicTransp());
    c.tabela(inf + u"/transp/reboque"_s, CamposReboque());
    c.tabela(inf + u"/transp/vol"_s, CamposVol());
    c.tabela(inf + u"/cobr/fat"_s, CamposFat());
    c.tabela(inf + u"/cobr/dup"_s, CamposDup());
    c.tabela(inf + u"/pag/detPag"_s, CamposDetPag());
    c.tabela(inf + u"/pag/detPag/card"_s, CamposCard());
    c.tabela(inf + u"/infIntermed"_s, CamposInfIntermed());
    c.tabela(inf + u"/infAdic"_s, CamposInfAdic());
    c.tabela(inf + u"/infAdic/obsCont"_s, CamposObsCont(false));
    c.tabela(inf + u"/infAdic/obsFisco"_s, CamposObsCont(true));
    c.tabela(inf + u"/infAdic/procRef"_s, CamposProcRef());
    c.tabela(inf + u"/exporta"_s, CamposExporta());
    c.tabela(inf + u"/compra"_s, CamposCompra());
    c.tabela(inf + u"/cana"_s, CamposCanaSafra());
    c.tabela(inf + u"/cana"_s, CamposCanaTotais());
    c.tabela(inf + u"/cana"_s, CamposCanaValores());
    c.tabela(inf + u"/cana/forDia"_s, CamposForDia());
    c.tabela(inf + u"/cana/deduc"_s, CamposDeduc());
    c.tabela(inf + u"/infRespTec"_s, CamposInfRespTec());
    c.tabela(inf + u"/agropecuario/defensivo"_s, CamposDefensivo());
    c.tabela(inf + u"/agropecuario/guiaTransito"_s, CamposGuiaTransito());
    // The supplement stands beside infNFe and not inside it, so its path does not begin with the
    // common prefix.
    c.tabela(u"NFe/infNFeSupl"_s, CamposInfNFeSupl());
}

// PIS and COFINS in each inner group and form, and their substitution groups.
void conferirContribuicoesCFe(Conferencia &c, const QString &imposto, bool completo)
{
    // A list of pairs and not a map, because neither side is unique: the form with the code alone
    // is written in NT and in SN, and Outr is written either by rate or by quantity. Each pairing
    // is checked on its own.
    const std::pair<TFormaContribuicaoCFe, const char *> formas[] = {{fcAliquota, "Aliq"}, {fcQuantidade, "Qtde"},
                                                                     {fcSoCST, "NT"},      {fcSoCST, "SN"},
                                                                     {fcOutrAliquota, "Outr"}, {fcOutrQuantidade, "Outr"}};
    for (const auto &[forma, nome] : formas) {
        c.tabela(imposto + u"/PIS/PIS"_s + QString::fromLatin1(nome), CamposCFePIS(forma, completo));
        c.tabela(imposto + u"/COFINS/COFINS"_s + QString::fromLatin1(nome), CamposCFeCOFINS(forma, completo));
    }
    // Substitution has no code to choose the form, so both are checked against the same group:
    // base with rate, and quantity with its rate.
    for (const bool porQuantidade : {false, true}) {
        c.tabela(imposto + u"/PISST"_s, CamposCFePISST(porQuantidade, completo));
        c.tabela(imposto + u"/COFINSST"_s, CamposCFeCOFINSST(porQuantidade, completo));
    }
}

// The complete sale, hence true wherever a table has two forms; false would give the application's
// rows, which are held against another schema in the test below. The groups ide, emit, ISSQN and
// total are each written from two tables.
void conferirCFe(Conferencia &c)
{
    const QString inf = u"CFe/infCFe"_s;
    c.tabela(inf + u"/ide"_s, CamposCFeIde());
    c.tabela(inf + u"/ide"_s, CamposCFeIdeAC(true));
    c.tabela(inf + u"/emit"_s, CamposCFeEmitNome());
    c.tabela(inf + u"/emit/enderEmit"_s, CamposCFeEnderEmit());
    c.tabela(inf + u"/emit"_s, CamposCFeEmitFiscal(true));
    c.tabela(inf + u"/det/prod"_s, CamposCFeProd(true));
    c.tabela(inf + u"/det"_s, CamposCFeDet());
    const QString imposto = inf + u"/det/imposto"_s;
    // The tax group has fields of its own beside its inner groups, so its path is checked by
    // itself before it is extended.
    c.tabela(imposto, CamposCFeImposto());
    const std::pair<TGrupoICMSCFe, const char *> gruposICMS[] = {
        {gicmsCFe00, "ICMS00"}, {gicmsCFe40, "ICMS40"}, {gicmsCFeSN102, "ICMSSN102"}, {gicmsCFeSN900, "ICMSSN900"}};
    for (const auto &[grupo, nome] : gruposICMS)
        c.tabela(imposto + u"/ICMS/"_s + QString::fromLatin1(nome), CamposCFeICMSGrupo(grupo, true));
    c.tabela(imposto + u"/ISSQN"_s, CamposCFeISSQN(true));
    c.tabela(imposto + u"/ISSQN"_s, CamposCFeISSQNNatureza());
    conferirContribuicoesCFe(c, imposto, true);
    c.tabela(inf + u"/total"_s, CamposCFeTotal());
    c.tabela(inf + u"/total"_s, CamposCFeTotalLei12741());
    c.tabela(inf + u"/pgto"_s, CamposCFePgto());
    c.tabela(inf + u"/infAdic"_s, CamposCFeInfAdic());
    c.tabela(inf + u"/dest"_s, CamposCFeDest());
    c.tabela(inf + u"/entrega"_s, CamposCFeEntrega());
    c.tabela(inf + u"/total/ICMSTot"_s, CamposCFeICMSTot());
    c.tabela(inf + u"/total/ISSQNtot"_s, CamposCFeISSQNtot());
    c.tabela(inf + u"/total/DescAcrEntr"_s, CamposCFeDescAcrEntr());
    c.tabela(inf + u"/pgto/MP"_s, CamposCFeMP());
}

// Every difference that is not named in `conhecidas`, and every named one that no longer shows.
void confereDiferencas(const Conferencia &c, const QMap<QString, QString> &conhecidas)
{
    // The comparison runs both ways and looks at keys only. The first pass finds differences that
    // nobody has explained, and the text printed says what was found.
    QStringList inesperadas;
    for (auto it = c.diferencas().begin(); it != c.diferencas().end(); ++it)
        if (!conhecidas.contains(it.key()))
            inesperadas << it.key() + u" — "_s + it.value();
    EXPECT_TRUE(inesperadas.isEmpty()) << inesperadas.join(u'\n').toStdString();
    // The second pass finds explanations that no longer apply. Without it an entry would stay
    // behind after its row was corrected and would hide the same difference if it came back. It
    // also catches a key with a typing mistake, which can match nothing.
    QStringList superadas;
    for (auto it = conhecidas.begin(); it != conhecidas.end(); ++it)
        if (!c.diferencas().contains(it.key()))
            superadas << it.key();
    EXPECT_TRUE(superadas.isEmpty()) << "já concordam com o esquema: " << superadas.join(u'\n').toStdString();
}

// The rows that differ from the schema on purpose, each with the reason. A row that stops
// differing must leave this list (the test says so).
const QMap<QString, QString> &diferencasConhecidas()
{
    // The reasons are shared by many rows and are there for the reader; the comparison never looks
    // at them. They are static, like the map, so they are built once, on the first call.
    static const QString sempre = u"o grupo escreve o campo sempre, também zerado (0 é um valor válido); o esquema o deixa opcional"_s;
    // For PISST, vBC comes later in the table than the quantity fields but earlier in the schema,
    // so the order check reports it. Since one branch alone is written, the two never meet in a
    // document.
    static const QString escolha = u"alternativas de uma escolha do esquema: só um ramo é escrito, a ordem entre os ramos não conta"_s;
    static const QString minimo = u"o mínimo da tabela é menor que o do esquema: um valor mais curto passa no escritor e o esquema o recusa"_s;
    static const QString municipio = u"o código de sete dígitos é conferido pela regra do município que segue o campo"_s;
    static const QString amostra = u"o padrão mistura letras e dígitos ou tem forma própria: nenhuma amostra de um caractere repetido o satisfaz"_s;
    // Concerns NCM, whose longest value has eight digits. The sample of nine should be refused by
    // the pattern but is accepted, so the table is right and the check has nothing to hold on to.
    static const QString libxml = u"a leitura do padrão [0-9]{2}|[0-9]{8} pela libxml2 (a do validador) aceita nove dígitos: o dígito a mais não se confere"_s;
    static const QString maximo = u"o tamanho da tabela difere do tipo do esquema; a tabela segue o leiaute do manual"_s;
    // The samples for the greatest length are general numbers, while these percentages are written
    // for the single value 100, so the refusal says nothing about the writer.
    static const QString cem = u"escrito só para 100 (\"100.00\"): o tamanho de um valor geral não se aplica"_s;
    static const QString codigos = u"a tabela declara o campo uma vez para todos os grupos; os códigos deste grupo são de um caractere"_s;
    static const QString pais = u"o esquema fixa o país do emitente em Brasil; a tabela mantém o tamanho geral do campo"_s;
    static const QString lista = u"folha de uma lista (até 8 por produto), escrita uma vez por item da lista; o padrão tem letras e dígitos"_s;
    static const QString cana = u"a tabela deixa de fora um valor vazio, que o esquema recusaria do mesmo modo no elemento"_s;
    static const QString desde400 = u"a tabela o exige a partir do leiaute 4.00; o esquema o deixa opcional"_s;
    static const QString ref = u"mês e ano na forma MM/AAAA do esquema; a tabela dá o tamanho do manual"_s;
    static const QString alternativas = u"a leitura pela libxml2 (a do validador) do padrão de duas alternativas sem parênteses aceita um caractere a mais: o excesso não se confere"_s;
    static const QMap<QString, QString> conhecidas = {
        {u"NFe/infNFe/agropecuario/defensivo/CPFRespTec: minimo"_s, minimo},
        {u"NFe/infNFe/agropecuario/defensivo/nReceituario: acimaDoMaximo"_s, maximo},
        {u"NFe/infNFe/agropecuario/guiaTransito/UFGuia: opcional"_s, cana},
        {u"NFe/infNFe/cana/ref: maximo"_s, ref},
        {u"NFe/infNFe/cana/ref: minimo"_s, ref},
        {u"NFe/infNFe/cana/ref: opcional"_s, cana},
        {u"NFe/infNFe/cana/safra: opcional"_s, cana},
        {u"NFe/infNFe/cobr/dup/dVenc: obrigatorio"_s, desde400},
        {u"NFe/infNFe/cobr/dup/nDup: obrigatorio"_s, desde400},
        {u"NFe/infNFe/dest/enderDest/cMun: minimo"_s, municipio},
        {u"NFe/infNFe/dest/enderDest/xBairro: minimo"_s, minimo},
        {u"NFe/infNFe/det/imposto/COFINSST/vBC: ordem"_s, escolha},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS02/adRemICMS: acimaDoMaximo"_s, maximo},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS02/qBCMono: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS15/adRemICMS: acimaDoMaximo"_s, maximo},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS15/adRemICMSReten: acimaDoMaximo"_s, maximo},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS15/qBCMono: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS15/qBCMonoReten: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS30/motDesICMS: tamanho"_s, codigos},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS51/pDif: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS51/pICMS: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS51/pRedBC: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS51/vBC: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS51/vICMS: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS51/vICMSDif: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS51/vICMSOp: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS53/adRemICMS: acimaDoMaximo"_s, maximo},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS53/pDif: maximo"_s, maximo},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS53/qBCMono: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS61/adRemICMSRet: acimaDoMaximo"_s, maximo},
        {u"NFe/infNFe/det/imposto/ICMS/ICMS61/qBCMonoRet: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMSUFDest/pFCPUFDest: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMSUFDest/vBCFCPUFDest: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/ICMSUFDest/vFCPUFDest: obrigatorio"_s, sempre},
        {u"NFe/infNFe/det/imposto/IPI/IPITrib/vBC: ordem"_s, escolha},
        {u"NFe/infNFe/det/imposto/ISSQN/cMun: minimo"_s, municipio},
        {u"NFe/infNFe/det/imposto/PISST/vBC: ordem"_s, escolha},
        {u"NFe/infNFe/det/prod/NCM: acimaDoMaximo"_s, libxml},
        {u"NFe/infNFe/det/prod/NVE: maxOccurs"_s, lista},
        {u"NFe/infNFe/det/prod/NVE: maximo"_s, lista},
        {u"NFe/infNFe/det/prod/NVE: minimo"_s, lista},
        {u"NFe/infNFe/det/prod/comb/pGLP: maximo"_s, cem},
        {u"NFe/infNFe/det/prod/comb/pGNi: maximo"_s, cem},
        {u"NFe/infNFe/det/prod/comb/pGNn: maximo"_s, cem},
        {u"NFe/infNFe/det/prod/med/cProdANVISA: minimo"_s, amostra},
        {u"NFe/infNFe/det/prod/nFCI: maximo"_s, amostra},
        {u"NFe/infNFe/det/prod/nFCI: minimo"_s, amostra},
        {u"NFe/infNFe/emit/enderEmit/cMun: minimo"_s, municipio},
        {u"NFe/infNFe/ide/NFref/refNF/AAMM: acimaDoMaximo"_s, alternativas},
        {u"NFe/infNFe/ide/NFref/refNFP/AAMM: acimaDoMaximo"_s, alternativas},
        {u"NFe/infNFe/ide/NFref/refNFP/IE: minimo"_s, minimo},
        {u"NFe/infNFe/ide/xJust: minimo"_s, minimo},
        {u"NFe/infNFe/emit/enderEmit/xPais: tamanho"_s, pais},
        {u"NFe/infNFe/entrega/cMun: minimo"_s, municipio},
        {u"NFe/infNFe/entrega/xBairro: minimo"_s, minimo},
        {u"NFe/infNFe/infRespTec/fone: acimaDoMaximo"_s, maximo},
        {u"NFe/infNFe/retirada/cMun: minimo"_s, municipio},
        {u"NFe/infNFe/retirada/xBairro: minimo"_s, minimo},
        {u"NFe/infNFe/transp/reboque/placa: minimo"_s, amostra},
        {u"NFe/infNFe/transp/transporta/xNome: minimo"_s, minimo},
        {u"NFe/infNFe/transp/veicTransp/placa: minimo"_s, amostra},
        {u"NFe/infNFe/transp/vol/qVol: obrigatorio"_s, sempre},
        {u"NFe/infNFeSupl/qrCode: maximo"_s, amostra},
        {u"NFe/infNFeSupl/qrCode: minimo"_s, amostra},
    };
    // A reference to a static map, valid until the program ends.
    return conhecidas;
}

} // namespace

// Not checked against this schema, by rule: the tables' rows of the older layouts (their `ate` is
// before 4.00; no schema of those layouts is shipped), the fuel's ICMS groups of layout 2.00 with
// them (CamposICMSComb, CamposICMSInter, CamposICMSCons), and the reader's unions of every inner
// group (CamposICMS, CamposPIS, CamposCOFINS), whose rows are checked in the variants that write
// them.
TEST(CamposEsquema, EveryNFeTableRow_AgreesWithTheSchema)
{
    // The schema is split over several files: the root and the files with its layout and its
    // types. They are all handed over, as a group's declaration and the types of its fields may
    // stand in different ones.
    const QString pasta = esquemas::pastaEsquemas() + u"/nfe-pl010/"_s;
    const esquemas::EsquemaXsd xsd({pasta + u"nfe_v4.00.xsd"_s, pasta + u"leiauteNFe_v4.00.xsd"_s, pasta + u"tiposBasico_v4.00.xsd"_s,
                                    pasta + u"DFeTiposBasicos_v1.00.xsd"_s});
    Conferencia c(xsd, 4.0);
    conferirNFe(c);
    // A floor and not an exact count, so a table may gain or lose a row without touching the test.
    // It is there to catch tables that come back empty, which would show no difference at all.
    EXPECT_GT(c.conferidas(), 400);
    confereDiferencas(c, diferencasConhecidas());
    // The authorisation protocol's fields, which the INI carries, against the authorised document's schema.
    const esquemas::EsquemaXsd proc({pasta + u"procNFe_v4.00.xsd"_s, pasta + u"leiauteNFe_v4.00.xsd"_s,
                                     pasta + u"tiposBasico_v4.00.xsd"_s, pasta + u"DFeTiposBasicos_v1.00.xsd"_s,
                                     pasta + u"xmldsig-core-schema_v1.01.xsd"_s});
    // A second object because the protocol belongs to another root, nfeProc, and because its
    // differences have to be compared with their own short list.
    Conferencia cp(proc, 4.0);
    cp.tabela(u"nfeProc/protNFe/infProt"_s, CamposInfProt());
    // An exact count is practical for one small table: a row added or removed has to be looked at
    // here.
    EXPECT_EQ(cp.conferidas(), 8);
    // The digest has a fixed size: 20 bytes of SHA-1 make 28 characters in base64, counting the
    // padding. The schema's type sets no limit, so a 29th character is accepted there and the row
    // is reported.
    confereDiferencas(cp, {{u"nfeProc/protNFe/infProt/digVal: acimaDoMaximo"_s,
                            u"o esquema o declara base64 sem limite; o resumo SHA-1 em base64 tem 28 caracteres"_s}});
    // Printed even when the test passes, since the rows outside the layout are not a failure but
    // should not go unnoticed either.
    std::cout << "linhas conferidas: " << c.conferidas() << "; fora do leiaute 4.00: "
              << c.foraDoLeiaute().join(u", "_s).toStdString() << '\n';
}

// The CF-e rows against the schemas the CF-e tests validate with (the full sale and the full
// cancellation, layout 0.09): every row in the 0.09 layout. Not checked: the fuel's ANP code, a
// field of layout 0.10, whose schema is not among them.
TEST(CamposEsquema, EveryCFeTableRow_AgreesWithTheSchema)
{
    const QString pasta = esquemas::raizRepositorio() + u"/tests/data/cfe/"_s;
    // The writer caps the quantity, the unit price and the quantity's rate at 15 characters, as the
    // layout's manual has them; the schema's decimal types take one digit more. The other
    // operations' situation codes are listed by ranges, which no sample of one repeated character meets.
    const QString maximo = u"o tamanho da tabela difere do tipo do esquema; a tabela segue o leiaute do manual"_s;
    const QString amostra = u"os códigos do esquema vêm em faixas: nenhuma amostra de um caractere repetido os satisfaz"_s;
    // Not const, because the loop below adds the entries that PIS and COFINS have in common.
    QMap<QString, QString> conhecidasCFe = {{u"CFe/infCFe/det/prod/qCom: acimaDoMaximo"_s, maximo},
                                            {u"CFe/infCFe/det/prod/vUnCom: acimaDoMaximo"_s, maximo},
                                            {u"CFe/infCFe/det/imposto/PISST/vAliqProd: acimaDoMaximo"_s, maximo},
                                            {u"CFe/infCFe/det/imposto/COFINSST/vAliqProd: acimaDoMaximo"_s, maximo}};
    // For PIS the path ends in PIS/PIS, and the suffix Outr or Qtde completes the inner group's
    // name. Writing the keys this way keeps the two contributions in step.
    for (const QString &grupo : {u"PIS"_s, u"COFINS"_s}) {
        const QString caminho = u"CFe/infCFe/det/imposto/"_s + grupo + u'/' + grupo;
        conhecidasCFe.insert(caminho + u"Outr/CST: maximo"_s, amostra);
        conhecidasCFe.insert(caminho + u"Outr/CST: minimo"_s, amostra);
        conhecidasCFe.insert(caminho + u"Outr/vAliqProd: acimaDoMaximo"_s, maximo);
        conhecidasCFe.insert(caminho + u"Qtde/vAliqProd: acimaDoMaximo"_s, maximo);
    }
    const esquemas::EsquemaXsd venda({pasta + u"CFeCompleto_derivado.xsd"_s, pasta + u"CFeTipos_derivado.xsd"_s});
    // The layout is 0.09 as a number, the same scale on which the tables give their first and last
    // versions.
    Conferencia c(venda, 0.09);
    conferirCFe(c);
    const esquemas::EsquemaXsd cancelamento({pasta + u"CFeCancCompleto_derivado.xsd"_s, pasta + u"CFeTipos_derivado.xsd"_s});
    // The cancellation is a different document with its own root, so it gets its own schema and
    // its own list of differences.
    Conferencia cc(cancelamento, 0.09);
    cc.tabela(u"CFeCanc/infCFe"_s, CamposCFeCancInfCFe());
    cc.tabela(u"CFeCanc/infCFe/ide"_s, CamposCFeCancIde());
    cc.tabela(u"CFeCanc/infCFe/ide"_s, CamposCFeCancIdeAC(true));
    cc.tabela(u"CFeCanc/infCFe/emit"_s, CamposCFeCancEmitNome());
    cc.tabela(u"CFeCanc/infCFe/emit/enderEmit"_s, CamposCFeCancEnderEmit());
    cc.tabela(u"CFeCanc/infCFe/emit"_s, CamposCFeCancEmitFiscal());
    // The application's form of the groups that have one, against the form's own schema.
    const esquemas::EsquemaXsd aplicacao({pasta + u"CFeAplicacao_derivado.xsd"_s, pasta + u"CFeTipos_derivado.xsd"_s});
    // The same groups as in the sale, with false for the application's form. The rows that only
    // the complete document writes are left out by the tables, and the schema for this form would
    // not declare them.
    Conferencia ca(aplicacao, 0.09);
    ca.tabela(u"CFe/infCFe/ide"_s, CamposCFeIdeAC(false));
    ca.tabela(u"CFe/infCFe/emit"_s, CamposCFeEmitFiscal(false));
    ca.tabela(u"CFe/infCFe/det/prod"_s, CamposCFeProd(false));
    // Only the two ICMS groups that carry a rate are checked again here; ICMS40 and ICMSSN102 are
    // covered in the complete form above.
    for (const auto &[grupo, nome] : {std::pair{gicmsCFe00, "ICMS00"}, std::pair{gicmsCFeSN900, "ICMSSN900"}})
        ca.tabela(u"CFe/infCFe/det/imposto/ICMS/"_s + QString::fromLatin1(nome), CamposCFeICMSGrupo(grupo, false));
    ca.tabela(u"CFe/infCFe/det/imposto/ISSQN"_s, CamposCFeISSQN(false));
    conferirContribuicoesCFe(ca, u"CFe/infCFe/det/imposto"_s, false);
    // The same list serves both forms of the sale. As confereDiferencas also demands that each
    // named difference shows up, an entry that applied to one form alone would fail in the other
    // and would need a list of its own.
    confereDiferencas(ca, conhecidasCFe);
    // Exact totals, so a row that leaves the layout or a table that is dropped from the calls
    // changes the number. Contributions count once for each form in which they are checked.
    EXPECT_EQ(ca.conferidas(), 65);
    EXPECT_EQ(c.conferidas() + cc.conferidas(), 167);
    confereDiferencas(c, conhecidasCFe);
    // The empty list accepts nothing: the cancellation's rows must agree with the schema in full.
    confereDiferencas(cc, {});
    // The cancellation as the application asks for it, with a schema of its own. Only its ide
    // group is checked, and that has two rows.
    const esquemas::EsquemaXsd pedido({pasta + u"CFeCancAplicacao_derivado.xsd"_s, pasta + u"CFeTipos_derivado.xsd"_s});
    Conferencia cp(pedido, 0.09);
    cp.tabela(u"CFeCanc/infCFe/ide"_s, CamposCFeCancIdeAC(false));
    EXPECT_EQ(cp.conferidas(), 2);
    confereDiferencas(cp, {});
}
