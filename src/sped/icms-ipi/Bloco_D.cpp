// Block D: the register tree, the creation of its registers and the transport documents and
// tickets (D100 to D420).
#include "sped/icms-ipi/Bloco_D.h"

#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Conversores.h"

#include <QRegularExpression>
#include <QStringBuilder>

namespace spedfiscal {

// Keeps the code without the spaces, parentheses, commas, hyphens, dots and slashes of a formatted
// one: 5.353 is stored as 5353. Other characters stay, and neither length nor content is checked.
void TRegistroD190::SetCFOP(const QString &valor)
{
    // Spares the regular expression when the value is the one already stored. A formatted 5.353
    // differs from the stored 5353, so it is cleaned again with the same result.
    if (valor == m_cfop)
        return;
    // A copy, because remove() changes the string in place and the parameter is const.
    QString limpo = valor;
    limpo.remove(QRegularExpression(QStringLiteral("[ (),\\-./]")));
    m_cfop = limpo;
}

// Builds the tree at once, so registers can be created as soon as the block exists.
TBloco_D::TBloco_D() : TBlocoFiscal(QStringLiteral("D"))
{
    AlocaRegistros();
}

// The unique_ptr frees the whole tree.
TBloco_D::~TBloco_D() = default;

// Puts an empty tree in place of the present one and resets the closing register. Pointers handed
// out earlier by the New methods are void after this.
void TBloco_D::AlocaRegistros()
{
    m_d001 = std::make_unique<TRegistroD001>();
    m_d990 = {};
}

// Leaves m_d001 null. The New methods and the writers use it without a test, so AlocaRegistros has
// to run before any of them is called again.
void TBloco_D::DescartaRegistros()
{
    m_d001.reset();
}

// Gives the last D100 added, the one every new child is attached to. The exception type and the
// two register names are there for the case in which a child comes before any D100.
TRegistroD100 *TBloco_D::ultimoD100(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_d001->RegistroD100, filho, "D100");
}

// Looks in the last D100 only. If the first document has a D160 and the second has none, a D161
// created now is not attached to the first: the search ends at the second document's empty list.
TRegistroD160 *TBloco_D::ultimoD160(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoD100(filho)->RegistroD160, filho, "D160");
}

// D300, D350 and D400 are roots beside D100, each with its own last register, so adding a D100
// does not change which D300 receives the next D301.
TRegistroD300 *TBloco_D::ultimoD300(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_d001->RegistroD300, filho, "D300");
}

TRegistroD350 *TBloco_D::ultimoD350(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_d001->RegistroD350, filho, "D350");
}

// The last D355 of the last D350. After a new D350, a D355 has to be created before its D360, D365
// or D390.
TRegistroD355 *TBloco_D::ultimoD355(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoD350(filho)->RegistroD355, filho, "D355");
}

TRegistroD400 *TBloco_D::ultimoD400(const char *filho)
{
    return UltimoPai<EDAZuSPEDFiscalException>(m_d001->RegistroD400, filho, "D400");
}

// These creators follow one pattern: find the last parent, append a register to its list and
// return it for the caller to fill. The tree keeps ownership, and the pointer is good only until
// the writer clears the root list or the tree is replaced, so it must not be kept beyond that.
TRegistroD101 *TBloco_D::RegistroD101New() { return ultimoD100("D101")->RegistroD101.New(); }
TRegistroD110 *TBloco_D::RegistroD110New() { return ultimoD100("D110")->RegistroD110.New(); }
TRegistroD130 *TBloco_D::RegistroD130New() { return ultimoD100("D130")->RegistroD130.New(); }
TRegistroD140 *TBloco_D::RegistroD140New() { return ultimoD100("D140")->RegistroD140.New(); }
TRegistroD150 *TBloco_D::RegistroD150New() { return ultimoD100("D150")->RegistroD150.New(); }
TRegistroD160 *TBloco_D::RegistroD160New() { return ultimoD100("D160")->RegistroD160.New(); }
// D161 and D162 go under the last D160, one level deeper than their neighbours.
TRegistroD161 *TBloco_D::RegistroD161New() { return ultimoD160("D161")->RegistroD161.New(); }
TRegistroD162 *TBloco_D::RegistroD162New() { return ultimoD160("D162")->RegistroD162.New(); }
TRegistroD170 *TBloco_D::RegistroD170New() { return ultimoD100("D170")->RegistroD170.New(); }
TRegistroD180 *TBloco_D::RegistroD180New() { return ultimoD100("D180")->RegistroD180.New(); }
TRegistroD190 *TBloco_D::RegistroD190New() { return ultimoD100("D190")->RegistroD190.New(); }
TRegistroD195 *TBloco_D::RegistroD195New() { return ultimoD100("D195")->RegistroD195.New(); }
TRegistroD301 *TBloco_D::RegistroD301New() { return ultimoD300("D301")->RegistroD301.New(); }
TRegistroD310 *TBloco_D::RegistroD310New() { return ultimoD300("D310")->RegistroD310.New(); }
TRegistroD355 *TBloco_D::RegistroD355New() { return ultimoD350("D355")->RegistroD355.New(); }
// D360, D365 and D390 belong to the D355 and not to the D350, so they fall into the last D355
// created.
TRegistroD360 *TBloco_D::RegistroD360New() { return ultimoD355("D360")->RegistroD360.New(); }
TRegistroD365 *TBloco_D::RegistroD365New() { return ultimoD355("D365")->RegistroD365.New(); }
TRegistroD390 *TBloco_D::RegistroD390New() { return ultimoD355("D390")->RegistroD390.New(); }
TRegistroD410 *TBloco_D::RegistroD410New() { return ultimoD400("D410")->RegistroD410.New(); }
TRegistroD420 *TBloco_D::RegistroD420New() { return ultimoD400("D420")->RegistroD420.New(); }

// Needs a D110 in the last D100: a D110 of an earlier document does not count.
TRegistroD120 *TBloco_D::RegistroD120New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoD100("D120")->RegistroD110, "D120", "D110")->RegistroD120.New();
}

TRegistroD197 *TBloco_D::RegistroD197New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoD100("D197")->RegistroD195, "D197", "D195")->RegistroD197.New();
}

// The deepest path of the block: D350, D355, D365 and D370 have to be created in that order, and
// each step takes the last register of the level above.
TRegistroD370 *TBloco_D::RegistroD370New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoD355("D370")->RegistroD365, "D370", "D365")->RegistroD370.New();
}

// Attaches to the last D410 of the last D400; a D420 created in between makes no difference, as it
// sits in a list of its own.
TRegistroD411 *TBloco_D::RegistroD411New()
{
    return UltimoPai<EDAZuSPEDFiscalException>(ultimoD400("D411")->RegistroD410, "D411", "D410")->RegistroD411.New();
}

// The names stand in file order, a parent before its children, as in D110 and D120 or D365 and
// D370. The list goes beyond D420 to the registers of the writers from D500 on, so a register
// added to a writer needs its place here too.
QStringList TBloco_D::OrdemRegistros() const
{
    return {"D100", "D101", "D110", "D120", "D130", "D140", "D150", "D160", "D161", "D162", "D170", "D180",
            "D190", "D195", "D197", "D300", "D301", "D310", "D350", "D355", "D360", "D365", "D370", "D390",
            "D400", "D410", "D411", "D420", "D500", "D510", "D530", "D590", "D600", "D610", "D690", "D695",
            "D696", "D697", "D700", "D730", "D731", "D735", "D737", "D750", "D760", "D761"};
}

// Read from the header at each call and not stored, so a version set late still counts. Without
// block 0 the answer is vlVersao100.
TDAZuVersaoLeiauteSPEDFiscal TBloco_D::versao() const
{
    return Bloco_0() ? Bloco_0()->Registro0000().COD_VER : vlVersao100;
}

// Also read at each call; without block 0 the answer is pfNenhum and not one of the real profiles.
TDAZuIndPerfil TBloco_D::perfil() const
{
    return Bloco_0() ? Bloco_0()->Registro0000().IND_PERFIL : pfNenhum;
}

// Every list is freed once written, its count kept: a pass writes only what was added since the
// previous one (block D may be written in passes, as block C), and a trial pass after the closing
// line finds nothing.
void TBloco_D::WriteRegistros()
{
    // The calls follow the register numbers and so the order given by OrdemRegistros; swapping two
    // of them would put the lines of the file out of order.
    writeD100();
    writeD300();
    writeD350();
    writeD400();
    writeD500();
    writeD600();
    writeD695();
    writeD700();
    writeD750();
}

namespace {

// IND_FRT of the transport document changed its codes on 1 July 2012 (the goods document's on
// 1 January 2012); the own-transport values take the codes of the payer.
QString indFrtToText(TDAZuIndFrt value, const QDate &dtIni)
{
    const QString erro = QStringLiteral("TDAZuIndFrt com valor inválido.");
    // The date is the start of the file's period: 30 June 2012 still takes the first table.
    // Compared place by place, 1, 2 and 0 become 0, 1 and 2. The fourth and fifth places, own
    // transport, repeat the first two in both tables, while 9 and the empty code stay the same.
    if (dtIni < QDate(2012, 7, 1))
        return CodigoTabela(value, {"1", "2", "0", "1", "2", "9", ""}, erro);
    return CodigoTabela(value, {"0", "1", "2", "0", "1", "9", ""}, erro);
}

} // namespace

// Before and After run around the list of documents of a pass: always in the block's first pass
// (an empty list too, as every callback of the file), and in a later pass only when it has
// documents, so a pass with none adds no line of theirs.
void TBloco_D::writeD100()
{
    TRegistroList<TRegistroD100> &lista = m_d001->RegistroD100;
    // Decided once, before anything is written, and kept for both events. Asked again after the
    // loop, the line count could have grown through the Before event itself, and on an empty first
    // pass After would then be skipped although Before had run.
    const bool eventos = LinhasGravadas() <= 1 || !lista.IsEmpty();
    if (eventos)
        EscreveEvento(m_eventos.OnBeforeWriteRegistroD100);
    for (const auto &r : lista) {
        // The document's line comes first and its complements follow before the next document,
        // since a child line carries no reference to its D100.
        writeD100Linha(*r);
        writeComplementos(*r);
    }
    if (eventos)
        EscreveEvento(m_eventos.OnAfterWriteRegistroD100);
    // Cleared last, after both events. Without it the next pass would write the same documents a
    // second time.
    lista.Clear();
}

// A cancelled, denied or voided document (02 to 05) writes its zero amounts empty; a voided
// number (05) has no key. From 2018 the line ends with the origin and destination municipalities.
void TBloco_D::writeD100Linha(const TRegistroD100 &r)
{
    // The situation of the document decides how zeros look, not whether the line is written: a
    // document without effect still gets its D100.
    const bool semEfeito = CodSitSemEfeito(r.COD_SIT);
    // The last argument turns a zero into an empty field. It does not touch other amounts: a
    // cancelled document that holds 10.00 still writes 10.00.
    const auto valor = [&](const base::Currency &v) { return LFill(v, 0, 2, semEfeito); };
    // The freight code depends on the start of the period, not on the document's own date, so a
    // document dated June 2012 in a file that starts in July gets the newer code.
    QString linha = Reg("D100") % LFill(int(r.IND_OPER)) % LFill(int(r.IND_EMIT)) % LFill(r.COD_PART)
        % LFill(r.COD_MOD) % LFill(CodSitEFDToText(r.COD_SIT)) % LFill(r.SER) % LFill(r.SUB) % LFill(r.NUM_DOC)
        % LFill(r.COD_SIT == sdDoctoNumInutilizada ? QString() : r.CHV_CTE) % LFill(r.DT_DOC) % LFill(r.DT_A_P)
        % LFill(r.TP_CT_e) % LFill(r.CHV_CTE_REF) % valor(r.VL_DOC) % valor(r.VL_DESC)
        % LFill(indFrtToText(r.IND_FRT, DT_INI())) % valor(r.VL_SERV) % valor(r.VL_BC_ICMS) % valor(r.VL_ICMS)
        % valor(r.VL_NT) % LFill(r.COD_INF) % LFill(r.COD_CTA);
    // Appended at the end, so the earlier positions do not move: a period starting on 31 December
    // 2017 has a line without the two fields, one starting on 1 January 2018 has them.
    if (DT_INI() >= QDate(2018, 1, 1))
        linha += LFill(r.COD_MUN_ORIG) % LFill(r.COD_MUN_DEST);
    AddRegistro(linha, m_eventos.OnWriteRegistroD100);
}

// Writes the children of one document in register order. D110, D160, D190 and D195 have methods of
// their own; these are called in between at their place in the numbering, so a new register has to
// be inserted by number and not at the end.
void TBloco_D::writeComplementos(const TRegistroD100 &documento)
{
    for (const auto &r : documento.RegistroD101)
        Add(Reg("D101") % LFill(r->VL_FCP_UF_DEST, 0) % LFill(r->VL_ICMS_UF_DEST, 0) % LFill(r->VL_ICMS_UF_REM, 0));
    writeD110(documento);
    // IND_FRT_RED goes through a table because its fourth code is 9 and its last one is empty,
    // which the number of an enum value could not give.
    for (const auto &r : documento.RegistroD130)
        Add(Reg("D130") % LFill(r->COD_PART_CONSG) % LFill(r->COD_PART_RED)
            % LFill(CodigoTabela(r->IND_FRT_RED, {"0", "1", "2", "9", ""},
                                 QStringLiteral("TDAZuTipoFreteRedespacho com valor inválido.")))
            % LFill(r->COD_MUN_ORIG) % LFill(r->COD_MUN_DEST) % LFill(r->VEIC_ID) % LFill(r->VL_LIQ_FRT, 0)
            % LFill(r->VL_SEC_CAT, 0) % LFill(r->VL_DESP, 0) % LFill(r->VL_PEDG, 0) % LFill(r->VL_OUT, 0)
            % LFill(r->VL_FRT, 0) % LFill(r->UF_ID));
    for (const auto &r : documento.RegistroD140)
        Add(Reg("D140") % LFill(r->COD_PART_CONSG) % LFill(r->COD_MUN_ORIG) % LFill(r->COD_MUN_DEST)
            % LFill(int(r->IND_VEIC)) % LFill(r->VEIC_ID) % LFill(int(r->IND_NAV)) % LFill(r->VIAGEM)
            % LFill(r->VL_FRT_LIQ, 0) % LFill(r->VL_DESP_PORT, 0) % LFill(r->VL_DESP_CAR_DESC, 0) % LFill(r->VL_OUT, 0)
            % LFill(r->VL_FRT_BRT, 0) % LFill(r->VL_FRT_MM, 0));
    // Here too the table is needed for a last code that jumps, from 2 to 9.
    for (const auto &r : documento.RegistroD150)
        Add(Reg("D150") % LFill(r->COD_MUN_ORIG) % LFill(r->COD_MUN_DEST) % LFill(r->VEIC_ID) % LFill(r->VIAGEM)
            % LFill(CodigoTabela(r->IND_TFA, {"0", "1", "2", "9"}, QStringLiteral("TDAZuTipoTarifa com valor inválido.")))
            % LFill(r->VL_PESO_TX, 0) % LFill(r->VL_TX_TERR, 0) % LFill(r->VL_TX_RED, 0) % LFill(r->VL_OUT, 0)
            % LFill(r->VL_TX_ADV, 0));
    writeD160(documento);
    for (const auto &r : documento.RegistroD170)
        Add(Reg("D170") % LFill(r->COD_PART_CONSG) % LFill(r->COD_PART_RED) % LFill(r->COD_MUN_ORIG)
            % LFill(r->COD_MUN_DEST) % LFill(r->OTM) % LFill(int(r->IND_NAT_FRT)) % LFill(r->VL_LIQ_FRT, 0)
            % LFill(r->VL_GRIS, 0) % LFill(r->VL_PDG, 0) % LFill(r->VL_OUT, 0) % LFill(r->VL_FRT, 0) % LFill(r->VEIC_ID)
            % LFill(r->UF_ID));
    for (const auto &r : documento.RegistroD180)
        Add(Reg("D180") % LFill(r->NUM_SEQ) % LFill(int(r->IND_EMIT)) % LFill(r->CNPJ_EMIT) % LFill(r->UF_EMIT)
            % LFill(r->IE_EMIT) % LFill(r->COD_MUN_ORIG) % LFill(r->CNPJ_CPF_TOM) % LFill(r->UF_TOM) % LFill(r->IE_TOM)
            % LFill(r->COD_MUN_DEST) % LFill(r->COD_MOD) % LFill(r->SER) % LFill(r->SUB) % LFill(r->NUM_DOC)
            % LFill(r->DT_DOC) % LFill(r->VL_DOC, 0));
    // Has to stay between D180 and D195 to keep the register order.
    WriteRegistroD190(documento);
    writeD195(documento);
}

// Before and After run for every D100, even one without D110, and do not depend on the pass as
// those of writeD100 do.
void TBloco_D::writeD110(const TRegistroD100 &documento)
{
    EscreveEvento(m_eventos.OnBeforeWriteRegistroD110);
    for (const auto &r : documento.RegistroD110) {
        AddRegistro(Reg("D110") % LFill(r->NUN_ITEM, 3) % LFill(r->COD_ITEM) % LFill(r->VL_SERV, 0) % LFill(r->VL_OUT, 0),
                    m_eventos.OnWriteRegistroD110);
        // Written inside the loop, so that each D120 stands under its own D110.
        for (const auto &c : r->RegistroD120)
            Add(Reg("D120") % LFill(c->COD_MUN_ORIG) % LFill(c->COD_MUN_DEST) % LFill(c->VEIC_ID) % LFill(c->UF_ID));
    }
    EscreveEvento(m_eventos.OnAfterWriteRegistroD110);
}

// For each D160 the D161 lines go out before the D162 lines, whatever order the caller created
// them in, because each type has its own list. The D161 cargo code runs from 0 to 5 and then jumps
// to 9, hence the table.
void TBloco_D::writeD160(const TRegistroD100 &documento)
{
    for (const auto &r : documento.RegistroD160) {
        Add(Reg("D160") % LFill(r->DESPACHO) % LFill(r->CNPJ_CPF_REM) % LFill(r->IE_REM) % LFill(r->COD_MUN_ORI)
            % LFill(r->CNPJ_CPF_DEST) % LFill(r->IE_DEST) % LFill(r->COD_MUN_DEST));
        for (const auto &c : r->RegistroD161)
            Add(Reg("D161")
                % LFill(CodigoTabela(c->IND_CARGA, {"0", "1", "2", "3", "4", "5", "9"},
                                     QStringLiteral("TDAZuTipoTransporte com valor inválido.")))
                % LFill(c->CNPJ_COL) % LFill(c->IE_COL) % LFill(c->COD_MUN_COL) % LFill(c->CNPJ_ENTG) % LFill(c->IE_ENTG)
                % LFill(c->COD_MUN_ENTG));
        for (const auto &c : r->RegistroD162)
            Add(Reg("D162") % LFill(c->COD_MOD) % LFill(c->SER) % LFill(c->NUM_DOC) % LFill(c->DT_DOC)
                % LFill(c->VL_DOC, 0) % LFill(c->VL_MERC, 0) % LFill(c->QTD_VOL) % LFill(c->PESO_BRT, 0)
                % LFill(c->PESO_LIQ, 0));
    }
}

void TBloco_D::WriteRegistroD190(const TRegistroD100 &documento)
{
    // CFOP() gives the code as SetCFOP cleaned it; D300, D390 and D410 write a plain CFOP member,
    // which goes out as the caller set it.
    for (const auto &r : documento.RegistroD190)
        Add(Reg("D190") % LFill(r->CST_ICMS) % LFill(r->CFOP()) % LFill(r->ALIQ_ICMS, 0) % LFill(r->VL_OPR, 0)
            % LFill(r->VL_BC_ICMS, 0) % LFill(r->VL_ICMS, 0) % LFill(r->VL_RED_BC, 0) % LFill(r->COD_OBS));
}

// An adjustment has to follow its observation directly, so the D197 lines are added inside the
// loop.
void TBloco_D::writeD195(const TRegistroD100 &documento)
{
    for (const auto &r : documento.RegistroD195) {
        Add(Reg("D195") % LFill(r->COD_OBS) % LFill(r->TXT_COMPL));
        for (const auto &c : r->RegistroD197)
            Add(linhaAjuste("D197", *c));
    }
}

// Only builds the line; the caller adds it. The register name is a parameter, so the same fields
// can be written under another name.
QString TBloco_D::linhaAjuste(const char *registro, const TRegistroD197 &r)
{
    return Reg(QString::fromLatin1(registro)) % LFill(r.COD_AJ) % LFill(r.DESCR_COMPL_AJ) % LFill(r.COD_ITEM)
        % LFill(r.VL_BC_ICMS, 0) % LFill(r.ALIQ_ICMS, 6) % LFill(r.VL_ICMS, 0) % LFill(r.VL_OUTROS, 0);
}

// Unlike writeD100 this one has no events, so an empty list leaves no trace in the file. For each
// D300 the cancelled numbers (D301) come before the amounts by municipality (D310).
void TBloco_D::writeD300()
{
    for (const auto &r : m_d001->RegistroD300) {
        Add(Reg("D300") % LFill(r->COD_MOD) % LFill(r->SER) % LFill(r->SUB) % LFill(r->NUM_DOC_INI)
            % LFill(r->NUM_DOC_FIN) % LFill(r->CST_ICMS) % LFill(r->CFOP) % LFill(r->ALIQ_ICMS, 0) % LFill(r->DT_DOC)
            % LFill(r->VL_OPR, 0) % LFill(r->VL_DESC, 0) % LFill(r->VL_SERV, 0) % LFill(r->VL_SEG, 0)
            % LFill(r->VL_OUT_DESP, 0) % LFill(r->VL_BC_ICMS, 0) % LFill(r->VL_ICMS, 0) % LFill(r->VL_RED_BC, 0)
            % LFill(r->COD_OBS) % LFill(r->COD_CTA));
        for (const auto &c : r->RegistroD301)
            Add(Reg("D301") % LFill(c->NUM_DOC_CANC));
        for (const auto &c : r->RegistroD310)
            Add(Reg("D310") % LFill(c->COD_MUN_ORIG) % LFill(c->VL_SERV, 0) % LFill(c->VL_BC_ICMS, 0)
                % LFill(c->VL_ICMS, 0));
    }
    // Frees the D301 and D310 children together with their parents, and any pointer to them is
    // void from here on.
    m_d001->RegistroD300.Clear();
}

// Walks four levels, and each line goes out before the lines that depend on it. A D350 with one
// D355 that holds two D365 of one D370 each gives the order D350, D355, D365, D370, D365, D370.
void TBloco_D::writeD350()
{
    for (const auto &r : m_d001->RegistroD350) {
        Add(Reg("D350") % LFill(r->COD_MOD) % LFill(r->ECF_MOD) % LFill(r->ECF_FAB) % LFill(r->ECF_CX));
        for (const auto &z : r->RegistroD355) {
            Add(Reg("D355") % LFill(z->DT_DOC) % LFill(z->CRO, 3) % LFill(z->CRZ, 6) % LFill(z->NUM_COO_FIN, 6)
                % LFill(z->GT_FIN, 0) % LFill(z->VL_BRT, 0));
            for (const auto &c : z->RegistroD360)
                Add(Reg("D360") % LFill(c->VL_PIS, 0) % LFill(c->VL_COFINS, 0));
            for (const auto &c : z->RegistroD365) {
                Add(Reg("D365") % LFill(c->COD_TOT_PAR) % LFill(c->VLR_ACUM_TOT, 0) % LFill(c->NR_TOT)
                    % LFill(c->DESCR_NR_TOT));
                // Inside the D365 loop, so the municipalities of one total are not mixed with
                // those of the next.
                for (const auto &m : c->RegistroD370)
                    Add(Reg("D370") % LFill(m->COD_MUN_ORIG) % LFill(m->VL_SERV, 0) % LFill(m->QTD_BILH)
                        % LFill(m->VL_BC_ICMS, 0) % LFill(m->VL_ICMS, 0));
            }
            // Comes after the D365 loop and not within it: the D390 summary belongs to the whole
            // D355.
            for (const auto &c : z->RegistroD390)
                Add(Reg("D390") % LFill(c->CST_ICMS) % LFill(c->CFOP) % LFill(c->ALIQ_ICMS, 0) % LFill(c->VL_OPR, 0)
                    % LFill(c->VL_BC_ISSQN, 0) % LFill(c->ALIQ_ISSQN, 0) % LFill(c->VL_ISSQN, 0)
                    % LFill(c->VL_BC_ICMS, 0) % LFill(c->VL_ICMS, 0) % LFill(c->COD_OBS));
        }
    }
    m_d001->RegistroD350.Clear();
}

// Writes each D400 with its D410 and their D411, and then its D420. The situation code goes out as
// text, but it does not change the amounts: zeros look the same for every situation, unlike in
// writeD100Linha.
void TBloco_D::writeD400()
{
    for (const auto &r : m_d001->RegistroD400) {
        Add(Reg("D400") % LFill(r->COD_PART) % LFill(r->COD_MOD) % LFill(CodSitEFDToText(r->COD_SIT)) % LFill(r->SER)
            % LFill(r->SUB) % LFill(r->NUM_DOC) % LFill(r->DT_DOC) % LFill(r->VL_DOC, 0) % LFill(r->VL_DESC, 0)
            % LFill(r->VL_SERV, 0) % LFill(r->VL_BC_ICMS, 0) % LFill(r->VL_ICMS, 0) % LFill(r->VL_PIS, 0)
            % LFill(r->VL_COFINS, 0) % LFill(r->COD_CTA));
        for (const auto &c : r->RegistroD410) {
            Add(Reg("D410") % LFill(c->COD_MOD) % LFill(c->SER) % LFill(c->SUB) % LFill(c->NUM_DOC_INI)
                % LFill(c->NUM_DOC_FIN) % LFill(c->DT_DOC) % LFill(c->CST_ICMS) % LFill(c->CFOP)
                % LFill(c->ALIQ_ICMS, 0) % LFill(c->VL_OPR, 0) % LFill(c->VL_DESC, 0) % LFill(c->VL_SERV, 0)
                % LFill(c->VL_BC_ICMS, 0) % LFill(c->VL_ICMS, 0));
            // The cancelled numbers belong to the range of the D410 just written, so they are
            // added before the next D410.
            for (const auto &k : c->RegistroD411)
                Add(Reg("D411") % LFill(k->NUM_DOC_CANC));
        }
        for (const auto &c : r->RegistroD420)
            Add(Reg("D420") % LFill(c->COD_MUN_ORIG) % LFill(c->VL_SERV, 0) % LFill(c->VL_BC_ICMS, 0)
                % LFill(c->VL_ICMS, 0));
    }
    // Cleared after the whole list is written, so a later pass writes only summaries added since.
    m_d001->RegistroD400.Clear();
}

} // namespace spedfiscal
