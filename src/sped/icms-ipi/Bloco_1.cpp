// Block 1: the register tree, the creation of its registers, the presence flags and the lines
// of registers 1010 to 1400.
#include "sped/icms-ipi/Bloco_1.h"

#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Conversores.h"

#include <QStringBuilder>

namespace spedfiscal {

// Keeps the registers of block 1 as a tree under m_1001, attaches new ones to it and later walks
// it to write the lines. A new child goes under the last register of each level above it, so
// callers must create registers in file order, parent first. Writing goes depth first, each parent
// line followed by its children. The layout version and the state, which open or close some fields
// and registers, are read from register 0000 of the block 0 linked to this one. The tree must be
// allocated before anything is created or written, which the constructor sees to.
TBloco_1::TBloco_1() : TBlocoFiscal(QStringLiteral("1"))
{
    // A virtual call inside a constructor runs this class's own version, so an override in a
    // derived class would not be reached from here.
    AlocaRegistros();
}

TBloco_1::~TBloco_1() = default;

// Starts again with an empty tree. The old one is freed by the assignment, so pointers handed out
// earlier by the New methods must not be used afterwards.
void TBloco_1::AlocaRegistros()
{
    m_1001 = std::make_unique<TRegistro1001>();
    m_1990 = {};
}

// Frees the tree and leaves the closing register as it is. The New methods and the writers
// dereference m_1001 without a test, so AlocaRegistros has to run before they are used again.
void TBloco_1::DescartaRegistros()
{
    m_1001.reset();
}

namespace {

// The last register of `lista`, or the message naming the parent `pai` that `filho` needs.
template <class T>
T *pai(const TRegistroList<T> &lista, const char *filho, const char *nomePai)
{
    return UltimoPai<base::Error>(lista, filho, QString::fromLatin1(nomePai));
}

} // namespace

// Each level of the path is checked, the grandparents too, with the message that names the
// parent the new register needs: a register is never created half-attached.
TRegistro1105 *TBloco_1::Registro1105New() { return pai(m_1001->Registro1100, "1105", "1100")->Registro1105.New(); }

TRegistro1110 *TBloco_1::Registro1110New()
{
    // With two 1100 registers, A and B, the new 1110 goes under the last 1105 of B. If B has no
    // 1105 the call raises, even when A has one. Both levels name 1105 in the message, since that
    // is the direct parent of a 1110.
    return pai(pai(m_1001->Registro1100, "1110", "1105")->Registro1105, "1110", "1105")->Registro1110.New();
}

TRegistro1210 *TBloco_1::Registro1210New() { return pai(m_1001->Registro1200, "1210", "1200")->Registro1210.New(); }
TRegistro1255 *TBloco_1::Registro1255New() { return pai(m_1001->Registro1250, "1255", "1250")->Registro1255.New(); }
TRegistro1310 *TBloco_1::Registro1310New() { return pai(m_1001->Registro1300, "1310", "1300")->Registro1310.New(); }

// Goes under the last tank of the last 1300, so a tank's nozzles must be added before the next
// tank is created.
TRegistro1320 *TBloco_1::Registro1320New()
{
    return pai(pai(m_1001->Registro1300, "1320", "1310")->Registro1310, "1320", "1310")->Registro1320.New();
}

TRegistro1360 *TBloco_1::Registro1360New() { return pai(m_1001->Registro1350, "1360", "1350")->Registro1360.New(); }
TRegistro1370 *TBloco_1::Registro1370New() { return pai(m_1001->Registro1350, "1370", "1350")->Registro1370.New(); }
TRegistro1391 *TBloco_1::Registro1391New() { return pai(m_1001->Registro1390, "1391", "1390")->Registro1391.New(); }
TRegistro1510 *TBloco_1::Registro1510New() { return pai(m_1001->Registro1500, "1510", "1500")->Registro1510.New(); }
TRegistro1710 *TBloco_1::Registro1710New() { return pai(m_1001->Registro1700, "1710", "1700")->Registro1710.New(); }
TRegistro1910 *TBloco_1::Registro1910New() { return pai(m_1001->Registro1900, "1910", "1900")->Registro1910.New(); }

TRegistro1920 *TBloco_1::Registro1920New()
{
    return pai(pai(m_1001->Registro1900, "1920", "1910")->Registro1910, "1920", "1910")->Registro1920.New();
}

// Common path to the last 1920, through the last 1900 and its last 1910. The two arguments only
// feed the message; they do not change which register is found.
TRegistro1920 *TBloco_1::ultimo1920(const char *filho, const char *nomePai)
{
    TRegistro1910 *periodo = pai(pai(m_1001->Registro1900, filho, nomePai)->Registro1910, filho, nomePai);
    return pai(periodo->Registro1920, filho, nomePai);
}

// Passes "1921" for the upper levels as well, so a 1922 or 1923 asked for too early gets the same
// message whichever level is missing.
TRegistro1921 *TBloco_1::ultimo1921(const char *filho)
{
    return pai(ultimo1920(filho, "1921")->Registro1921, filho, "1921");
}

// 1921, 1925 and 1926 are siblings under 1920, while 1922 and 1923 hang from 1921. Creating
// another 1921 therefore sends every later 1922 and 1923 to it.
TRegistro1921 *TBloco_1::Registro1921New() { return ultimo1920("1921", "1920")->Registro1921.New(); }
TRegistro1925 *TBloco_1::Registro1925New() { return ultimo1920("1925", "1920")->Registro1925.New(); }
TRegistro1926 *TBloco_1::Registro1926New() { return ultimo1920("1926", "1920")->Registro1926.New(); }
TRegistro1922 *TBloco_1::Registro1922New() { return ultimo1921("1922")->Registro1922.New(); }
TRegistro1923 *TBloco_1::Registro1923New() { return ultimo1921("1923")->Registro1923.New(); }
TRegistro1975 *TBloco_1::Registro1975New() { return pai(m_1001->Registro1970, "1975", "1970")->Registro1975.New(); }

// A fixed list in the order the writers emit the types, each parent ahead of its children. It does
// not depend on layout or state: 1960 to 1980 are named even when they are not written. A register
// type added to the block belongs here too.
QStringList TBloco_1::OrdemRegistros() const
{
    return {"1010", "1100", "1105", "1110", "1200", "1210", "1250", "1255", "1300", "1310", "1320", "1350",
            "1360", "1370", "1390", "1391", "1400", "1500", "1510", "1600", "1601", "1700", "1710", "1800",
            "1900", "1910", "1920", "1921", "1922", "1923", "1925", "1926", "1960", "1970", "1975", "1980"};
}

// Without a linked block 0 the version falls back to vlVersao100, the same default register 0000
// starts with, so the later fields stay out.
TDAZuVersaoLeiauteSPEDFiscal TBloco_1::versao() const
{
    return Bloco_0() ? Bloco_0()->Registro0000().COD_VER : vlVersao100;
}

// The test on Bloco_0 must come before its register is read. A company in PE with a layout before
// vlVersao112 gets false, and so does any other state with a later one.
bool TBloco_1::comPernambuco() const
{
    return versao() >= vlVersao112 && Bloco_0() && Bloco_0()->Registro0000().UF == u"PE";
}

// The sequence of the loops is the order of the lines in the file. The presence flags of 1010 come
// first and are checked against the whole tree, so all registers must be in place before this
// runs.
void TBloco_1::WriteRegistros()
{
    for (const auto &r : m_1001->Registro1010)
        write1010(*r);
    for (const auto &r : m_1001->Registro1100)
        write1100(*r);
    for (const auto &r : m_1001->Registro1200) {
        Add(Reg("1200") % LFill(r->COD_AJ_APUR) % LFill(r->SLD_CRED, 0) % LFill(r->CRED_APR, 0)
            % LFill(r->CRED_RECEB, 0) % LFill(r->CRED_UTIL, 0) % LFill(r->SLD_CRED_FIM, 0));
        for (const auto &u : r->Registro1210)
            Add(Reg("1210") % LFill(u->TIPO_UTIL) % LFill(u->NR_DOC) % LFill(u->VL_CRED_UTIL, 0) % LFill(u->CHV_DOCe));
    }
    for (const auto &r : m_1001->Registro1250) {
        Add(Reg("1250") % LFill(r->VL_CREDITO_ICMS_OP, 0) % LFill(r->VL_ICMS_ST_REST, 0) % LFill(r->VL_FCP_ST_REST, 0)
            % LFill(r->VL_ICMS_ST_COMPL, 0) % LFill(r->VL_FCP_ST_COMPL, 0));
        for (const auto &m : r->Registro1255)
            Add(Reg("1255") % LFill(m->COD_MOT_REST_COMPL) % LFill(m->VL_CREDITO_ICMS_OP_MOT, 0)
                % LFill(m->VL_ICMS_ST_REST_MOT, 0) % LFill(m->VL_FCP_ST_REST_MOT, 0)
                % LFill(m->VL_ICMS_ST_COMPL_MOT, 0) % LFill(m->VL_FCP_ST_COMPL_MOT, 0));
    }
    for (const auto &r : m_1001->Registro1300)
        write1300(*r);
    for (const auto &r : m_1001->Registro1350) {
        Add(Reg("1350") % LFill(r->SERIE) % LFill(r->FABRICANTE) % LFill(r->MODELO) % LFill(int(r->TIPO_MEDICAO)));
        // All the seals of a pump are written before its nozzles; the two lists are siblings and
        // do not interleave.
        for (const auto &l : r->Registro1360)
            Add(Reg("1360") % LFill(l->NUM_LACRE) % LFill(l->DT_APLICACAO));
        for (const auto &b : r->Registro1370)
            Add(Reg("1370") % LFill(b->NUM_BICO) % LFill(b->COD_ITEM) % LFill(b->NUM_TANQUE));
    }
    for (const auto &r : m_1001->Registro1390)
        write1390(*r);
    for (const auto &r : m_1001->Registro1400) {
        // COD_ITEM_IPM wins unless it is blank after trimming: with "  " there and "A1 " in
        // COD_ITEM, the field carries "A1".
        const QString item = r->COD_ITEM_IPM.trimmed().isEmpty() ? r->COD_ITEM.trimmed() : r->COD_ITEM_IPM.trimmed();
        Add(Reg("1400") % LFill(item) % LFill(r->MUN.trimmed()) % LFill(r->VALOR, 0));
    }
    for (const auto &r : m_1001->Registro1500)
        write1500(*r);
    for (const auto &r : m_1001->Registro1600)
        Add(Reg("1600") % LFill(r->COD_PART) % LFill(r->TOT_CREDITO, 0) % LFill(r->TOT_DEBITO, 0));
    for (const auto &r : m_1001->Registro1601)
        Add(Reg("1601") % LFill(r->COD_PART_IP) % LFill(r->COD_PART_IT) % LFill(r->TOT_VS, 0) % LFill(r->TOT_ISS, 0)
            % LFill(r->TOT_OUTROS, 0));
    for (const auto &r : m_1001->Registro1700)
        write1700(*r);
    for (const auto &r : m_1001->Registro1800)
        write1800(*r);
    for (const auto &r : m_1001->Registro1900)
        write1900(*r);
    // For other states or earlier layouts, registers 1960 to 1980 may exist in the tree but give
    // no line.
    if (comPernambuco())
        writePernambuco();
}

// The flags stay as the caller set them; one that disagrees with the registers the file carries
// is reported, so that a wrong flag never passes unnoticed.
void TBloco_1::conferePresenca(const TRegistro1010 &r)
{
    const TRegistro1001 &b = *m_1001;
    // The GIAF registers count as present only when they will really be written. For a company in
    // SP at vlVersao112, IND_GIAF1 "S" is reported even with a 1960 in the tree, because no 1960
    // line goes out.
    const bool pe = comPernambuco();
    // One row per flag: its name, its value, whether matching registers exist, their numbers for
    // the message, and whether the layout has the flag. The value is a reference into r, so the
    // rows are good only during this call.
    struct Indicador {
        const char *campo;
        const QString &valor;
        bool presente;
        const char *registros;
        bool noLeiaute;
    } indicadores[] = {
        {"IND_EXP", r.IND_EXP, !b.Registro1100.IsEmpty(), "1100", true},
        {"IND_CCRF", r.IND_CCRF, !b.Registro1200.IsEmpty(), "1200", true},
        {"IND_COMB", r.IND_COMB, !b.Registro1300.IsEmpty() || !b.Registro1350.IsEmpty(), "1300/1350", true},
        {"IND_USINA", r.IND_USINA, !b.Registro1390.IsEmpty(), "1390", true},
        {"IND_VA", r.IND_VA, !b.Registro1400.IsEmpty(), "1400", true},
        {"IND_EE", r.IND_EE, !b.Registro1500.IsEmpty(), "1500", true},
        {"IND_CART", r.IND_CART, !b.Registro1600.IsEmpty() || !b.Registro1601.IsEmpty(), "1600/1601", true},
        {"IND_FORM", r.IND_FORM, !b.Registro1700.IsEmpty(), "1700", true},
        {"IND_AER", r.IND_AER, !b.Registro1800.IsEmpty(), "1800", true},
        {"IND_GIAF1", r.IND_GIAF1, pe && !b.Registro1960.IsEmpty(), "1960", versao() >= vlVersao112},
        {"IND_GIAF3", r.IND_GIAF3, pe && !b.Registro1970.IsEmpty(), "1970", versao() >= vlVersao112},
        {"IND_GIAF4", r.IND_GIAF4, pe && !b.Registro1980.IsEmpty(), "1980", versao() >= vlVersao112},
        {"IND_REST_RESSARC_COMPL_ICMS", r.IND_REST_RESSARC_COMPL_ICMS, !b.Registro1250.IsEmpty(), "1250",
         versao() >= vlVersao113},
    };
    for (const Indicador &i : indicadores) {
        // A flag the layout does not have is not written in the 1010 line, so its value is not
        // judged either.
        if (!i.noLeiaute)
            continue;
        // The order matters: the field name fills the first %s of the messages and the register
        // numbers the second.
        const QStringList fmt{QString::fromLatin1(i.campo), QString::fromLatin1(i.registros)};
        // With one 1100 in the tree, IND_EXP "N" is reported and "S" passes; with none it is the
        // other way round. An empty flag or any other text matches neither branch and is not
        // reported.
        if (i.valor == u"N")
            Check(!i.presente, QStringLiteral("(1-1010) %s \"N\", mas o bloco 1 tem registro %s"), fmt);
        else if (i.valor == u"S")
            Check(i.presente, QStringLiteral("(1-1010) %s \"S\", mas o bloco 1 não tem registro %s"), fmt);
    }
}

// The check only reads the flags, so the line carries them exactly as they were set.
void TBloco_1::write1010(const TRegistro1010 &r)
{
    conferePresenca(r);
    QString linha = Reg("1010") % LFill(r.IND_EXP) % LFill(r.IND_CCRF) % LFill(r.IND_COMB) % LFill(r.IND_USINA)
        % LFill(r.IND_VA) % LFill(r.IND_EE) % LFill(r.IND_CART) % LFill(r.IND_FORM) % LFill(r.IND_AER);
    // The gates add up: the line has 9 flags before vlVersao112, 12 from there and 13 from
    // vlVersao113. The GIAF flags depend on the layout alone, so companies outside Pernambuco
    // carry them too.
    if (versao() >= vlVersao112)
        linha += LFill(r.IND_GIAF1) % LFill(r.IND_GIAF3) % LFill(r.IND_GIAF4);
    if (versao() >= vlVersao113)
        linha += LFill(r.IND_REST_RESSARC_COMPL_ICMS);
    Add(linha);
}

namespace {

// The table follows the order of the enum, not its numbers: 05 and 15 do not exist, so the fifth
// value gives "06". Inserting a code in the middle shifts all those after it unless the enum
// changes with it.
QString conhecEmbarqueToText(TDAZuConhecEmbarque value)
{
    return CodigoTabela(value,
                        {"01", "02", "03", "04", "06", "07", "08", "09", "10", "11", "12", "13", "14", "16", "17", "18",
                         "19", "20", "91", "92", "93", "99"},
                        "TDAZuConhecEmbarque com valor inválido.");
}

} // namespace

// Each export is followed by its documents, and each document by its own 1110 lines before the
// next document starts.
void TBloco_1::write1100(const TRegistro1100 &r)
{
    Add(Reg("1100") % LFill(int(r.IND_DOC)) % LFill(r.NRO_DE) % LFill(r.DT_DE) % LFill(int(r.NAT_EXP))
        % LFill(r.NRO_RE) % LFill(r.DT_RE) % LFill(r.CHC_EMB) % LFill(r.DT_CHC) % LFill(r.DT_AVB)
        % LFill(conhecEmbarqueToText(r.TP_CHC)) % LFill(r.PAIS));
    for (const auto &d : r.Registro1105) {
        Add(Reg("1105") % LFill(d->COD_MOD) % LFill(d->SERIE) % LFill(d->NUM_DOC) % LFill(d->CHV_NFE)
            % LFill(d->DT_DOC) % LFill(d->COD_ITEM));
        for (const auto &m : d->Registro1110)
            Add(Reg("1110") % LFill(m->COD_PART) % LFill(m->COD_MOD) % LFill(m->SER) % LFill(m->NUM_DOC)
                % LFill(m->DT_DOC) % LFill(m->CHV_NFE) % LFill(m->NR_MEMO) % DFill(m->QTD, 3) % LFill(m->UNID));
    }
}

// Gives the eight volumes that 1300 and 1310 share, as a piece of line without a register code, so
// both keep the same field order and three decimals. The values go out as filled in; nothing is
// recomputed from the others.
QString TBloco_1::Movimento(const TMovimentoCombustivel &m)
{
    return DFill(m.ESTQ_ABERT, 3) % DFill(m.VOL_ENTR, 3) % DFill(m.VOL_DISP, 3) % DFill(m.VOL_SAIDAS, 3)
        % DFill(m.ESTQ_ESCR, 3) % DFill(m.VAL_AJ_PERDA, 3) % DFill(m.VAL_AJ_GANHO, 3) % DFill(m.FECH_FISICO, 3);
}

// Writes a fuel's day, then each tank followed by its own nozzles. The volumes of the 1300 line
// are its own and are not summed from the tanks.
void TBloco_1::write1300(const TRegistro1300 &r)
{
    Add(Reg("1300") % LFill(r.COD_ITEM) % LFill(r.DT_FECH) % Movimento(r));
    for (const auto &t : r.Registro1310) {
        Add(Reg("1310") % LFill(t->NUM_TANQUE) % Movimento(*t));
        for (const auto &b : t->Registro1320)
            Add(Reg("1320") % LFill(b->NUM_BICO) % LFill(b->NR_INTERV) % LFill(b->MOT_INTERV) % LFill(b->NOM_INTERV)
                % LFill(b->CNPJ_INTERV) % LFill(b->CPF_INTERV) % DFill(b->VAL_FECHA, 3) % DFill(b->VAL_ABERT, 3)
                % DFill(b->VOL_AFERI, 3) % DFill(b->VOL_VENDAS, 3));
    }
}

// The mill's day: the residue fields came with layout 014, the three residue kinds with 018.
void TBloco_1::write1390(const TRegistro1390 &r)
{
    Add(Reg("1390") % LFill(r.COD_PROD));
    for (const auto &d : r.Registro1391) {
        QString linha = Reg("1391") % LFill(d->DT_REGISTRO) % LFill(d->QTD_MOID, 0) % LFill(d->ESTQ_INI, 0)
            % LFill(d->QTD_PRODUZ, 0) % LFill(d->ENT_ANID_HID, 0) % LFill(d->OUTR_ENTR, 0) % LFill(d->PERDA, 0)
            % LFill(d->CONS, 0) % LFill(d->SAI_ANI_HID, 0) % LFill(d->SAIDAS, 0) % LFill(d->ESTQ_FIN, 0)
            % LFill(d->ESTQ_INI_MEL, 0) % LFill(d->PROD_DIA_MEL, 0) % LFill(d->UTIL_MEL, 0)
            % LFill(d->PROD_ALC_MEL, 0) % LFill(d->OBS);
        // Later fields are only appended, so the first 16 keep their places: a line has 16 fields
        // before vlVersao113, 19 from there and 22 from vlVersao117.
        if (versao() >= vlVersao113)
            linha += LFill(d->COD_ITEM) % LFill(d->TP_RESIDUO) % LFill(d->QTD_RESIDUO, 0);
        if (versao() >= vlVersao117)
            linha += LFill(d->QTD_RESIDUO_DDG, 0) % LFill(d->QTD_RESIDUO_WDG, 0) % LFill(d->QTD_RESIDUO_CANA, 0);
        Add(linha);
    }
}

} // namespace spedfiscal
