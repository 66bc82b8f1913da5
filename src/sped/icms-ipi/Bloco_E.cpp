// Block E: the register tree, the creation of its registers and the assessment lines.
#include "sped/icms-ipi/Bloco_E.h"

#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Conversores.h"

#include <QRegularExpression>
#include <QStringBuilder>

namespace spedfiscal {

TBloco_E::TBloco_E() : TBlocoFiscal(QStringLiteral("E"))
{
    // The call is virtual, but during construction it resolves to this class's version. It makes
    // m_e001 non-null from the start, which the accessors and the creation methods rely on, as
    // they dereference it unchecked.
    AlocaRegistros();
}

TBloco_E::~TBloco_E() = default;

// Replaces the whole tree, so every pointer handed out earlier by a creation method becomes
// dangling. The closing register is reset as well, while the callbacks in m_eventos stay.
void TBloco_E::AlocaRegistros()
{
    m_e001 = std::make_unique<TRegistroE001>();
    m_e990 = {};
}

// Leaves m_e001 null: AlocaRegistros has to run before a register is created, read or written
// again.
void TBloco_E::DescartaRegistros()
{
    m_e001.reset();
}

// Each level of the path is checked, the grandparents too, with the message that names the
// parent the new register needs: a register is never created half-attached.
TRegistroE100 *TBloco_E::ultimoE100(const char *filho, const char *pai)
{
    // `filho` is the register being created and `pai` the parent it needs. Both serve the message
    // only; the lookup depends on the list alone.
    return UltimoPai<base::Error>(m_e001->RegistroE100, filho, pai);
}

// E110 is a plain member of E100, not a list entry, so it needs no check of its own. With no E100
// at all, the message still names E111, the direct parent of the E112 or E113 asked for.
TRegistroE111 *TBloco_E::ultimoE111(const char *filho)
{
    return UltimoPai<base::Error>(ultimoE100(filho, "E111")->RegistroE110.RegistroE111, filho,
                                  "E111");
}

// Both levels get the same `pai`: an E220 asked for with no E200 is told it needs E210, its direct
// parent, and not E200. The code is converted to QString once because both lookups use it.
TRegistroE210 *TBloco_E::ultimoE210(const char *filho, const char *pai)
{
    const QString codigo = QString::fromLatin1(filho);
    TRegistroE200 *e200 = UltimoPai<base::Error>(m_e001->RegistroE200, codigo, pai);
    return UltimoPai<base::Error>(e200->RegistroE210, codigo, pai);
}

// Walks E200, E210 and E220, passing "E220" down, so an E230 or E240 gets the same parent name
// whichever level is missing.
TRegistroE220 *TBloco_E::ultimoE220(const char *filho)
{
    return UltimoPai<base::Error>(ultimoE210(filho, "E220")->RegistroE220, filho, "E220");
}

// Same walk as ultimoE210, over the DIFAL/FCP branch: the last E300, then the last E310 inside it.
TRegistroE310 *TBloco_E::ultimoE310(const char *filho, const char *pai)
{
    const QString codigo = QString::fromLatin1(filho);
    TRegistroE300 *e300 = UltimoPai<base::Error>(m_e001->RegistroE300, codigo, pai);
    return UltimoPai<base::Error>(e300->RegistroE310, codigo, pai);
}

TRegistroE311 *TBloco_E::ultimoE311(const char *filho)
{
    return UltimoPai<base::Error>(ultimoE310(filho, "E311")->RegistroE311, filho, "E311");
}

// The last E520 is sought only inside the last E500. An E520 under an earlier E500 is not found
// once a new E500 has been created.
TRegistroE520 *TBloco_E::ultimoE520(const char *filho, const char *pai)
{
    const QString codigo = QString::fromLatin1(filho);
    TRegistroE500 *e500 = UltimoPai<base::Error>(m_e001->RegistroE500, codigo, pai);
    return UltimoPai<base::Error>(e500->RegistroE520, codigo, pai);
}

// Creates nothing: it returns the E110 embedded in the last E100. A second call for the same E100
// gives the same register with its values kept, not a fresh one.
TRegistroE110 *TBloco_E::RegistroE110New() { return &ultimoE100("E110", "E100")->RegistroE110; }
// Works without a prior RegistroE110New, since the E110 exists as soon as its E100 does.
TRegistroE111 *TBloco_E::RegistroE111New() { return ultimoE100("E111", "E110")->RegistroE110.RegistroE111.New(); }
TRegistroE112 *TBloco_E::RegistroE112New() { return ultimoE111("E112")->RegistroE112.New(); }
TRegistroE113 *TBloco_E::RegistroE113New() { return ultimoE111("E113")->RegistroE113.New(); }
TRegistroE115 *TBloco_E::RegistroE115New() { return ultimoE100("E115", "E110")->RegistroE110.RegistroE115.New(); }
TRegistroE116 *TBloco_E::RegistroE116New() { return ultimoE100("E116", "E110")->RegistroE110.RegistroE116.New(); }

// Looks up E200 directly because ultimoE210 would demand an E210 that is only now being created.
TRegistroE210 *TBloco_E::RegistroE210New()
{
    return UltimoPai<base::Error>(m_e001->RegistroE200, "E210", "E200")->RegistroE210.New();
}

// Only the newest branch is open. After E200, E210, E200, a call here finds the second E200 with
// an empty E210 list and raises the message, although an E210 exists under the first.
TRegistroE220 *TBloco_E::RegistroE220New() { return ultimoE210("E220", "E210")->RegistroE220.New(); }
TRegistroE250 *TBloco_E::RegistroE250New() { return ultimoE210("E250", "E210")->RegistroE250.New(); }
TRegistroE230 *TBloco_E::RegistroE230New() { return ultimoE220("E230")->RegistroE230.New(); }
TRegistroE240 *TBloco_E::RegistroE240New() { return ultimoE220("E240")->RegistroE240.New(); }

TRegistroE310 *TBloco_E::RegistroE310New()
{
    return UltimoPai<base::Error>(m_e001->RegistroE300, "E310", "E300")->RegistroE310.New();
}

TRegistroE311 *TBloco_E::RegistroE311New() { return ultimoE310("E311", "E310")->RegistroE311.New(); }
TRegistroE316 *TBloco_E::RegistroE316New() { return ultimoE310("E316", "E310")->RegistroE316.New(); }
TRegistroE312 *TBloco_E::RegistroE312New() { return ultimoE311("E312")->RegistroE312.New(); }
TRegistroE313 *TBloco_E::RegistroE313New() { return ultimoE311("E313")->RegistroE313.New(); }

// E510 and E520 are siblings under E500, so they may be created in either order; writeE500 puts
// the E510 lines first regardless.
TRegistroE510 *TBloco_E::RegistroE510New()
{
    return UltimoPai<base::Error>(m_e001->RegistroE500, "E510", "E500")->RegistroE510.New();
}

TRegistroE520 *TBloco_E::RegistroE520New()
{
    return UltimoPai<base::Error>(m_e001->RegistroE500, "E520", "E500")->RegistroE520.New();
}

TRegistroE530 *TBloco_E::RegistroE530New() { return ultimoE520("E530", "E520")->RegistroE530.New(); }

// Four levels deep: ultimoE520 resolves E500 and E520, then the last E530 of that E520 is taken.
// "E530" is passed at each step so the message names the direct parent.
TRegistroE531 *TBloco_E::RegistroE531New()
{
    return UltimoPai<base::Error>(ultimoE520("E531", "E530")->RegistroE530, "E531", "E530")->RegistroE531.New();
}

// Parents stand before their children. The list has the same 24 codes as the counters declared in
// the header, without the opening E001 and the closing E990.
QStringList TBloco_E::OrdemRegistros() const
{
    return {"E100", "E110", "E111", "E112", "E113", "E115", "E116", "E200", "E210", "E220", "E230", "E240",
            "E250", "E300", "E310", "E311", "E312", "E313", "E316", "E500", "E510", "E520", "E530", "E531"};
}

// Asked again at each gate, so COD_VER must be set before writing starts. The gates compare with
// >= and >, which relies on the enumerators being declared in ascending layout order.
TDAZuVersaoLeiauteSPEDFiscal TBloco_E::versao() const
{
    // With no block 0 attached, the lowest-numbered layout is assumed instead of dereferencing a
    // null pointer.
    return Bloco_0() ? Bloco_0()->Registro0000().COD_VER : vlVersao100;
}

// The handlers are copied to the base just before it writes the closing line, so a handler
// assigned at any time before this call takes effect. Copying after the base call would be too
// late.
void TBloco_E::WriteFechamento()
{
    m_onBeforeFechamento = m_eventos.OnBeforeWriteRegistroE990;
    m_onWriteFechamento = m_eventos.OnWriteRegistroE990;
    m_onAfterFechamento = m_eventos.OnAfterWriteRegistroE990;
    TBlocoFiscal::WriteFechamento();
}

namespace {

// The process origin as the obligations write it: "none" is an empty field.
QString origemProcessoTexto(TDAZuOrigemProcesso value)
{
    // The codes follow the order of the enumerators, and a position is not always its code: the
    // fifth is written as 9, the sixth as an empty field. Reordering the enum would change what is
    // written.
    return CodigoTabela(value, {"0", "1", "2", "3", "9", ""}, "TDAZuOrigemProcesso com valor inválido.");
}

} // namespace

void TBloco_E::WriteRegistros()
{
    // The tree is written depth first, each parent line ahead of its children, because a child
    // line carries no reference to its parent and belongs to the one above it.
    for (const auto &r : m_e001->RegistroE100) {
        Add(Reg("E100") % LFill(r->DT_INI) % LFill(r->DT_FIN));
        // Not conditional: each E100 yields exactly one E110 line, even if RegistroE110New was
        // never called.
        writeE110(r->RegistroE110);
    }
    for (const auto &r : m_e001->RegistroE200)
        writeE200(*r);
    // DIFAL/FCP came with layout 010: an earlier file leaves the whole group out.
    if (versao() >= vlVersao109)
        for (const auto &r : m_e001->RegistroE300)
            writeE300(*r);
    for (const auto &r : m_e001->RegistroE500)
        writeE500(*r);
}

void TBloco_E::writeE110(const TRegistroE110 &r)
{
    // The totals are written as the caller set them. Nothing here adds up the E111 adjustments, so
    // keeping E110 consistent with its children is the caller's task. Fields are positional, so
    // their order is part of the format.
    Add(Reg("E110") % LFill(r.VL_TOT_DEBITOS, 0) % LFill(r.VL_AJ_DEBITOS, 0) % LFill(r.VL_TOT_AJ_DEBITOS, 0)
        % LFill(r.VL_ESTORNOS_CRED, 0) % LFill(r.VL_TOT_CREDITOS, 0) % LFill(r.VL_AJ_CREDITOS, 0)
        % LFill(r.VL_TOT_AJ_CREDITOS, 0) % LFill(r.VL_ESTORNOS_DEB, 0) % LFill(r.VL_SLD_CREDOR_ANT, 0)
        % LFill(r.VL_SLD_APURADO, 0) % LFill(r.VL_TOT_DED, 0) % LFill(r.VL_ICMS_RECOLHER, 0)
        % LFill(r.VL_SLD_CREDOR_TRANSPORTAR, 0) % LFill(r.DEB_ESP, 0));
    for (const auto &e111 : r.RegistroE111)
        writeE111(*e111);
    for (const auto &e115 : r.RegistroE115)
        Add(Reg("E115") % LFill(e115->COD_INF_ADIC) % LFill(e115->VL_INF_ADIC, 0) % LFill(e115->DESCR_COMPL_AJ));
    // E116 came with layout 003 and gained MES_REF with 004.
    if (versao() >= vlVersao102)
        for (const auto &e116 : r.RegistroE116)
            writeObrigacao("E116", *e116, versao() > vlVersao102);
}

void TBloco_E::writeE111(const TRegistroE111 &r)
{
    Add(Reg("E111") % LFill(r.COD_AJ_APUR) % LFill(r.DESCR_COMPL_AJ) % LFill(r.VL_AJ_APUR, 0));
    for (const auto &e112 : r.RegistroE112)
        Add(Reg("E112") % LFill(e112->NUM_DA) % LFill(e112->NUM_PROC) % LFill(origemProcessoTexto(e112->IND_PROC))
            % LFill(e112->PROC) % LFill(e112->TXT_COMPL));
    // Layout 003 had the key after the date; the later layouts put it last, from 2017 on.
    const bool v003 = versao() == vlVersao102;
    // Three outcomes: layout 003 writes the key after the date; a later layout with a period
    // starting on 2017-01-01 or after writes it last; one starting on 2016-12-31, or with no valid
    // start date, writes no key. The date is the block's DT_INI, not that of the E100.
    const bool chaveNoFim = !v003 && DT_INI().isValid() && DT_INI() >= QDate(2017, 1, 1);
    for (const auto &e : r.RegistroE113) {
        // Declared as QString on purpose: `%` yields a QStringBuilder expression, and with auto
        // the variable could refer to temporaries already gone by the time the later fields are
        // appended.
        QString linha = Reg("E113") % LFill(e->COD_PART) % LFill(e->COD_MOD) % LFill(e->SER) % LFill(e->SUB)
            % LFill(e->NUM_DOC) % LFill(e->DT_DOC);
        if (v003)
            linha += LFill(e->CHV_NFE);
        linha += LFill(e->COD_ITEM) % LFill(e->VL_AJ_ITEM, 0);
        if (chaveNoFim)
            linha += LFill(e->CHV_NFE);
        Add(linha);
    }
}

void TBloco_E::writeObrigacao(const char *reg, const TObrigacaoRecolher &r, bool mesRef)
{
    // Nine fields counting the register code, ten with MES_REF. E116 and E250 ask for the tenth
    // only above vlVersao102; E316 always does.
    QString linha = Reg(QString::fromLatin1(reg)) % LFill(r.COD_OR) % LFill(r.VL_OR, 0) % LFill(r.DT_VCTO)
        % LFill(r.COD_REC) % LFill(r.NUM_PROC) % LFill(origemProcessoTexto(r.IND_PROC)) % LFill(r.PROC)
        % LFill(r.TXT_COMPL);
    if (mesRef)
        linha += LFill(r.MES_REF);
    Add(linha);
}

void TBloco_E::writeInfoAjuste(const char *reg, const TInfoAjuste &r)
{
    Add(Reg(QString::fromLatin1(reg)) % LFill(r.NUM_DA) % LFill(r.NUM_PROC) % LFill(OrigemProcessoToNumero(r.IND_PROC))
        % LFill(r.PROC) % LFill(r.TXT_COMPL));
}

void TBloco_E::writeE200(const TRegistroE200 &r)
{
    Add(Reg("E200") % LFill(r.UF) % LFill(r.DT_INI) % LFill(r.DT_FIN));
    for (const auto &e : r.RegistroE210) {
        // The enum's own number goes to the file, so the values of IND_MOV_ST are part of the
        // format and must not be renumbered.
        Add(Reg("E210") % LFill(int(e->IND_MOV_ST)) % LFill(e->VL_SLD_CRED_ANT_ST, 0) % LFill(e->VL_DEVOL_ST, 0)
            % LFill(e->VL_RESSARC_ST, 0) % LFill(e->VL_OUT_CRED_ST, 0) % LFill(e->VL_AJ_CREDITOS_ST, 0)
            % LFill(e->VL_RETENCAO_ST, 0) % LFill(e->VL_OUT_DEB_ST, 0) % LFill(e->VL_AJ_DEBITOS_ST, 0)
            % LFill(e->VL_SLD_DEV_ANT_ST, 0) % LFill(e->VL_DEDUCOES_ST, 0) % LFill(e->VL_ICMS_RECOL_ST, 0)
            % LFill(e->VL_SLD_CRED_ST_TRANSPORTAR, 0) % LFill(e->DEB_ESP_ST, 0));
        for (const auto &e220 : e->RegistroE220)
            writeE220(*e220);
        // E250 came with layout 003 and gained MES_REF with 004.
        if (versao() >= vlVersao102)
            for (const auto &e250 : e->RegistroE250)
                writeObrigacao("E250", *e250, versao() > vlVersao102);
    }
}

void TBloco_E::writeE220(const TRegistroE220 &r)
{
    Add(Reg("E220") % LFill(r.COD_AJ_APUR) % LFill(r.DESCR_COMPL_AJ) % LFill(r.VL_AJ_APUR, 0));
    for (const auto &e230 : r.RegistroE230)
        writeInfoAjuste("E230", *e230);
    // The key of E240 came with layout 005.
    for (const auto &e : r.RegistroE240) {
        QString linha = Reg("E240") % LFill(e->COD_PART) % LFill(e->COD_MOD) % LFill(e->SER) % LFill(e->SUB)
            % LFill(e->NUM_DOC) % LFill(e->DT_DOC) % LFill(e->COD_ITEM) % LFill(e->VL_AJ_ITEM, 0);
        // Earlier layouts end the line at VL_AJ_ITEM; the key is left out entirely, not written as
        // an empty field.
        if (versao() >= vlVersao104)
            linha += LFill(e->CHV_NFE);
        Add(linha);
    }
}

void TBloco_E::writeE300(const TRegistroE300 &r)
{
    Add(Reg("E300") % LFill(r.UF) % LFill(r.DT_INI) % LFill(r.DT_FIN));
    for (const auto &e310 : r.RegistroE310) {
        writeE310(*e310);
        for (const auto &e311 : e310->RegistroE311) {
            Add(Reg("E311") % LFill(e311->COD_AJ_APUR) % LFill(e311->DESCR_COMPL_AJ) % LFill(e311->VL_AJ_APUR, 0));
            for (const auto &e312 : e311->RegistroE312)
                writeInfoAjuste("E312", *e312);
            for (const auto &e : e311->RegistroE313)
                Add(Reg("E313") % LFill(e->COD_PART) % LFill(e->COD_MOD) % LFill(e->SER) % LFill(e->SUB)
                    % LFill(e->NUM_DOC) % LFill(e->CHV_DOCe) % LFill(e->DT_DOC) % LFill(e->COD_ITEM)
                    % LFill(e->VL_AJ_ITEM, 0));
        }
        for (const auto &e316 : e310->RegistroE316)
            writeObrigacao("E316", *e316, true);
    }
}

// Periods ending up to 2016 have the first DIFAL form (14 fields, DIFAL and FCP mixed); later
// ones the form with separate DIFAL and FCP assessments (22 fields).
void TBloco_E::writeE310(const TRegistroE310 &e)
{
    // The register code and these four fields are common to both forms; the branches add 9 for a
    // total of 14, or 17 for a total of 22.
    QString linha = Reg("E310") % LFill(int(e.IND_MOV_DIFAL)) % LFill(e.VL_SLD_CRED_ANT_DIF, 0)
        % LFill(e.VL_TOT_DEBITOS_DIFAL, 0) % LFill(e.VL_OUT_DEB_DIFAL, 0);
    // The end of the period decides: 2016-12-31 takes the first form, 2017-01-01 the second. An
    // invalid DT_FIN also takes the second.
    if (DT_FIN().isValid() && DT_FIN() <= QDate(2016, 12, 31)) {
        // VL_RECOL and VL_SLD_CRED_TRANSPORTAR are read only in this form. The other reads the
        // _DIFAL and _FCP fields instead, so the caller must fill the set that matches the period.
        linha += LFill(e.VL_TOT_DEB_FCP, 0) % LFill(e.VL_TOT_CREDITOS_DIFAL, 0) % LFill(e.VL_TOT_CRED_FCP, 0)
            % LFill(e.VL_OUT_CRED_DIFAL, 0) % LFill(e.VL_SLD_DEV_ANT_DIFAL, 0) % LFill(e.VL_DEDUCOES_DIFAL, 0)
            % LFill(e.VL_RECOL, 0) % LFill(e.VL_SLD_CRED_TRANSPORTAR, 0) % LFill(e.DEB_ESP_DIFAL, 0);
    } else {
        linha += LFill(e.VL_TOT_CREDITOS_DIFAL, 0) % LFill(e.VL_OUT_CRED_DIFAL, 0) % LFill(e.VL_SLD_DEV_ANT_DIFAL, 0)
            % LFill(e.VL_DEDUCOES_DIFAL, 0) % LFill(e.VL_RECOL_DIFAL, 0) % LFill(e.VL_SLD_CRED_TRANSPORTAR_DIFAL, 0)
            % LFill(e.DEB_ESP_DIFAL, 0) % LFill(e.VL_SLD_CRED_ANT_FCP, 0) % LFill(e.VL_TOT_DEB_FCP, 0)
            % LFill(e.VL_OUT_DEB_FCP, 0) % LFill(e.VL_TOT_CRED_FCP, 0) % LFill(e.VL_OUT_CRED_FCP, 0)
            % LFill(e.VL_SLD_DEV_ANT_FCP, 0) % LFill(e.VL_DEDUCOES_FCP, 0) % LFill(e.VL_RECOL_FCP, 0)
            % LFill(e.VL_SLD_CRED_TRANSPORTAR_FCP, 0) % LFill(e.DEB_ESP_FCP, 0);
    }
    Add(linha);
}

void TBloco_E::writeE500(const TRegistroE500 &r)
{
    // No assessment kind is an empty field, never a code of its own.
    Add(Reg("E500") % LFill(CodigoTabela(r.IND_APUR, {"0", "1", ""}, "TDAZuApuracaoIPI com valor inválido."))
        % LFill(r.DT_INI) % LFill(r.DT_FIN));
    // Static, so the pattern is built once and not for each E500. "5101" passes, while "510" and
    // "5.101" are reported.
    static const QRegularExpression quatroDigitos(QStringLiteral("^[0-9]{4}$"));
    for (const auto &e : r.RegistroE510) {
        // The CFOP is written as given; one that is not four digits is reported, never cut or padded.
        Check(quatroDigitos.match(e->CFOP).hasMatch(), QStringLiteral("(E-E510) CFOP \"%s\" inválido: deve ter 4 dígitos"),
              {e->CFOP});
        Add(Reg("E510") % LFill(e->CFOP) % LFill(e->CST_IPI) % LFill(e->VL_CONT_IPI, 0) % LFill(e->VL_BC_IPI, 0)
            % LFill(e->VL_IPI, 0));
    }
    for (const auto &e520 : r.RegistroE520) {
        Add(Reg("E520") % LFill(e520->VL_SD_ANT_IPI, 0) % LFill(e520->VL_DEB_IPI, 0) % LFill(e520->VL_CRED_IPI, 0)
            % LFill(e520->VL_OD_IPI, 0) % LFill(e520->VL_OC_IPI, 0) % LFill(e520->VL_SC_IPI, 0)
            % LFill(e520->VL_SD_IPI, 0));
        for (const auto &e530 : e520->RegistroE530) {
            // IND_AJ is written as its enum number, but IND_DOC needs the table because its codes
            // jump from 3 to 9.
            Add(Reg("E530") % LFill(int(e530->IND_AJ)) % LFill(e530->VL_AJ, 0) % LFill(e530->COD_AJ)
                % LFill(CodigoTabela(e530->IND_DOC, {"0", "1", "2", "3", "9"}, "TDAZuOrigemDocto com valor inválido."))
                % LFill(e530->NUM_DOC) % LFill(e530->DESCR_AJ));
            for (const auto &e : e530->RegistroE531)
                Add(Reg("E531") % LFill(e->COD_PART) % LFill(e->COD_MOD) % LFill(e->SER) % LFill(e->SUB)
                    % LFill(e->NUM_DOC) % LFill(e->DT_DOC) % LFill(e->COD_ITEM) % LFill(e->VL_AJ_ITEM, 0)
                    % LFill(e->CHV_NFE));
        }
    }
}

} // namespace spedfiscal
