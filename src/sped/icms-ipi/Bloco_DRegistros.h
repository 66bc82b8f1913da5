// The registers of block D of the EFD ICMS/IPI file: the transport documents (D100 to D420) and the
// communication and telecommunication documents (D500 to D761), under the opening register that
// owns every group.
#pragma once

#include "platform/base/Currency.h"
#include "sped/icms-ipi/Enums.h"
#include "sped/common/RegistroList.h"

#include <QDate>
#include <QString>

namespace spedfiscal {

// Money, rates and quantities are exact four-decimal amounts.

// The transport documents: D100 with its complements by modal, cargo, analytical records and
// observations.

struct TRegistroD101 {
    // These three amounts live in a struct of their own, so D100 can hold them as a list: an empty
    // list means no D101 at all, which zero amounts in D100 itself could not express.
    base::Currency VL_FCP_UF_DEST, VL_ICMS_UF_DEST, VL_ICMS_UF_REM;
};

// Declared ahead of D110, whose list names it as the element type. The same order holds through
// the header: a child stands above its parent.
struct TRegistroD120 {
    QString COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID, UF_ID;
};

struct TRegistroD110 {
    // The initialiser is needed because a plain int would otherwise start with an indeterminate
    // value. QString and QDate members need none, since their constructors leave them empty and
    // invalid.
    int NUN_ITEM = 0; // the layout's NUM_ITEM
    QString COD_ITEM;
    base::Currency VL_SERV, VL_OUT;
    TRegistroList<TRegistroD120> RegistroD120;
};

struct TRegistroD130 {
    QString COD_PART_CONSG, COD_PART_RED;
    // Starts at the "none" value, so a D130 whose caller never touches this field claims no
    // redispatch freight.
    TDAZuTipoFreteRedespacho IND_FRT_RED = frNenhum;
    QString COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID;
    base::Currency VL_LIQ_FRT, VL_SEC_CAT, VL_DESP, VL_PEDG, VL_OUT, VL_FRT;
    QString UF_ID;
};

struct TRegistroD140 {
    QString COD_PART_CONSG, COD_MUN_ORIG, COD_MUN_DEST;
    // Here the default is a real vehicle kind, not a "none" value as in IND_FRT_RED: leaving the
    // field alone states tvEmbarcacao. IND_NAV below works the same way with tnInterior.
    TDAZuTipoVeiculo IND_VEIC = tvEmbarcacao;
    QString VEIC_ID;
    TDAZuTipoNavegacao IND_NAV = tnInterior;
    QString VIAGEM;
    base::Currency VL_FRT_LIQ, VL_DESP_PORT, VL_DESP_CAR_DESC, VL_OUT, VL_FRT_BRT, VL_FRT_MM;
};

struct TRegistroD150 {
    QString COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID, VIAGEM;
    TDAZuTipoTarifa IND_TFA = tipExp;
    base::Currency VL_PESO_TX, VL_TX_TERR, VL_TX_RED, VL_OUT, VL_TX_ADV;
};

struct TRegistroD161 {
    TDAZuTipoTransporte IND_CARGA = ttRodoviario;
    QString CNPJ_COL, IE_COL, COD_MUN_COL, CNPJ_ENTG, IE_ENTG, COD_MUN_ENTG;
};

struct TRegistroD162 {
    QString COD_MOD, SER, NUM_DOC;
    QDate DT_DOC;
    base::Currency VL_DOC, VL_MERC;
    int QTD_VOL = 0;
    base::Currency PESO_BRT, PESO_LIQ;
};

// Owns two independent child lists: D161 and D162 entries are siblings, and nothing here ties one
// D161 to a particular D162.
struct TRegistroD160 {
    QString DESPACHO, CNPJ_CPF_REM, IE_REM, COD_MUN_ORI, CNPJ_CPF_DEST, IE_DEST, COD_MUN_DEST;
    TRegistroList<TRegistroD161> RegistroD161;
    TRegistroList<TRegistroD162> RegistroD162;
};

struct TRegistroD170 {
    QString COD_PART_CONSG, COD_PART_RED, COD_MUN_ORIG, COD_MUN_DEST, OTM;
    TDAZuNaturezaFrete IND_NAT_FRT = nfNegociavel;
    base::Currency VL_LIQ_FRT, VL_GRIS, VL_PDG, VL_OUT, VL_FRT;
    QString VEIC_ID, UF_ID;
};

struct TRegistroD180 {
    // Kept as text, so a sequence such as "001" keeps its leading zeros.
    QString NUM_SEQ;
    TDAZuIndEmit IND_EMIT = edEmissaoPropria;
    QString CNPJ_EMIT, UF_EMIT, IE_EMIT, COD_MUN_ORIG, CNPJ_CPF_TOM, UF_TOM, IE_TOM, COD_MUN_DEST, COD_MOD, SER, SUB,
        NUM_DOC;
    QDate DT_DOC;
    base::Currency VL_DOC;
};

// The CFOP keeps its digits only: "5.353" is stored as 5353, as the analytical records compare
// and total by it.
class TRegistroD190 {
public:
    // Public because it is stored as given. Only the CFOP below is hidden behind a setter, since
    // it has to be brought to one form before anyone compares it.
    QString CST_ICMS;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
    QString COD_OBS;

    // Returns a reference to the member, so it follows a later SetCFOP and must not outlive the
    // register.
    const QString &CFOP() const { return m_cfop; }
    // The only public way to fill m_cfop. A caller therefore cannot put a dotted code beside a
    // plain one and split a total in two.
    void SetCFOP(const QString &valor);

private:
    QString m_cfop;
};

// Also the base of TRegistroD737, so a field added here appears in the D700 branch as well.
struct TRegistroD197 {
    QString COD_AJ, DESCR_COMPL_AJ, COD_ITEM;
    base::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_OUTROS;
};

struct TRegistroD195 {
    QString COD_OBS, TXT_COMPL;
    TRegistroList<TRegistroD197> RegistroD197;
};

// Root of the deepest transport group. Three of its child lists hold registers with lists of their
// own: D110 owns D120, D160 owns D161 and D162, and D195 owns D197.
struct TRegistroD100 {
    TDAZuIndOper IND_OPER = tpEntradaAquisicao;
    TDAZuIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdRegular;
    QString SER, SUB, NUM_DOC, CHV_CTE;
    // A default QDate is invalid, so a date never set can be told from a real one with isValid().
    QDate DT_DOC, DT_A_P;
    QString TP_CT_e, CHV_CTE_REF;
    base::Currency VL_DOC, VL_DESC;
    TDAZuIndFrt IND_FRT = tfNenhum;
    base::Currency VL_SERV, VL_BC_ICMS, VL_ICMS, VL_NT;
    QString COD_INF, COD_CTA, COD_MUN_ORIG, COD_MUN_DEST;
    TRegistroList<TRegistroD101> RegistroD101;
    TRegistroList<TRegistroD110> RegistroD110;
    TRegistroList<TRegistroD130> RegistroD130;
    TRegistroList<TRegistroD140> RegistroD140;
    TRegistroList<TRegistroD150> RegistroD150;
    TRegistroList<TRegistroD160> RegistroD160;
    TRegistroList<TRegistroD170> RegistroD170;
    TRegistroList<TRegistroD180> RegistroD180;
    TRegistroList<TRegistroD190> RegistroD190;
    TRegistroList<TRegistroD195> RegistroD195;
};

// Transport tickets: the sequences (D300), the fiscal printers (D350) and the sales agencies (D400).

struct TRegistroD301 {
    QString NUM_DOC_CANC;
};

struct TRegistroD310 {
    QString COD_MUN_ORIG;
    base::Currency VL_SERV, VL_BC_ICMS, VL_ICMS;
};

struct TRegistroD300 {
    // This CFOP is a plain member without the normalising setter of D190: "5.353" and "5353" stay
    // two different values here. The same goes for the CFOP of D390, D410, D510, D590 and
    // TAnaliticoFaturaEletronica.
    QString COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN, CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS;
    QDate DT_DOC;
    base::Currency VL_OPR, VL_DESC, VL_SERV, VL_SEG, VL_OUT_DESP, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
    QString COD_OBS, COD_CTA;
    TRegistroList<TRegistroD301> RegistroD301;
    TRegistroList<TRegistroD310> RegistroD310;
};

struct TRegistroD360 {
    base::Currency VL_PIS, VL_COFINS;
};

struct TRegistroD370 {
    QString COD_MUN_ORIG;
    base::Currency VL_SERV;
    // A count of whole tickets, hence an int, where measured quantities such as QTD in D510 use
    // Currency.
    int QTD_BILH = 0;
    base::Currency VL_BC_ICMS, VL_ICMS;
};

struct TRegistroD365 {
    QString COD_TOT_PAR;
    base::Currency VLR_ACUM_TOT;
    QString NR_TOT, DESCR_NR_TOT;
    TRegistroList<TRegistroD370> RegistroD370;
};

struct TRegistroD390 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ISSQN, ALIQ_ISSQN, VL_ISSQN, VL_BC_ICMS, VL_ICMS;
    QString COD_OBS;
};

// Middle level of the chain D350, D355, D365, D370. The D360, D365 and D390 entries belong to this
// one D355 and not to the printer above it.
struct TRegistroD355 {
    QDate DT_DOC;
    // As numbers these lose leading zeros: 000123 is held as 123, so any padding has to be added
    // when the value is written.
    int CRO = 0, CRZ = 0, NUM_COO_FIN = 0;
    base::Currency GT_FIN, VL_BRT;
    TRegistroList<TRegistroD360> RegistroD360;
    TRegistroList<TRegistroD365> RegistroD365;
    TRegistroList<TRegistroD390> RegistroD390;
};

struct TRegistroD350 {
    QString COD_MOD, ECF_MOD, ECF_FAB, ECF_CX;
    TRegistroList<TRegistroD355> RegistroD355;
};

// Same single field as D301, yet a separate type, so a number cancelled under D410 cannot be put
// in the list of a D300 by mistake.
struct TRegistroD411 {
    QString NUM_DOC_CANC;
};

struct TRegistroD410 {
    QString COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN;
    QDate DT_DOC;
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_DESC, VL_SERV, VL_BC_ICMS, VL_ICMS;
    TRegistroList<TRegistroD411> RegistroD411;
};

// Hangs from D400 beside D410, not under it, although its fields equal those of D310, which is a
// child of D300.
struct TRegistroD420 {
    QString COD_MUN_ORIG;
    base::Currency VL_SERV, VL_BC_ICMS, VL_ICMS;
};

struct TRegistroD400 {
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdRegular;
    QString SER, SUB, NUM_DOC;
    QDate DT_DOC;
    base::Currency VL_DOC, VL_DESC, VL_SERV, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS;
    QString COD_CTA;
    TRegistroList<TRegistroD410> RegistroD410;
    TRegistroList<TRegistroD420> RegistroD420;
};

// Communication and telecommunication bills (D500), their consolidations (D600, D695) and the
// electronic communication bill (D700, D750).

struct TRegistroD510 {
    QString NUM_ITEM, COD_ITEM, COD_CLASS;
    // A Currency, so fractional quantities keep four exact decimals: 1.2345 is held without binary
    // rounding.
    base::Currency QTD;
    QString UNID;
    base::Currency VL_ITEM, VL_DESC;
    QString CST_ICMS, CFOP;
    base::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_UF, VL_ICMS_UF;
    TDAZuIndReceita IND_REC = recServicoPrestado;
    QString COD_PART;
    base::Currency VL_PIS, VL_COFINS;
    QString COD_CTA;
};

struct TRegistroD530 {
    TDAZuServicoPrestado IND_SERV = spTelefonia;
    QDate DT_INI_SERV, DT_FIN_SERV;
    QString PER_FISCAL, COD_AREA, TERMINAL;
};

// The analytical record of a bill (D590) and of a single-copy consolidation (D696): one layout.
struct TRegistroD590 {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_UF, VL_ICMS_UF, VL_RED_BC;
    QString COD_OBS;
};

struct TRegistroD500 {
    TDAZuIndOper IND_OPER = tpEntradaAquisicao;
    TDAZuIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdRegular;
    QString SER, SUB, NUM_DOC;
    QDate DT_DOC, DT_A_P;
    base::Currency VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS;
    QString COD_INF;
    base::Currency VL_PIS, VL_COFINS;
    QString COD_CTA;
    TDAZuTpAssinante TP_ASSINANTE = assNenhum;
    TRegistroList<TRegistroD510> RegistroD510;
    TRegistroList<TRegistroD530> RegistroD530;
    TRegistroList<TRegistroD590> RegistroD590;
};

// The consolidation of services and its items and analytical record carry no field of their own
// in this writer: they are never written (see TBloco_D::writeD600).
struct TRegistroD610 {};
struct TRegistroD690 {};

// With no fields of its own, a D600 only carries the two lists, whose elements are empty too.
struct TRegistroD600 {
    TRegistroList<TRegistroD610> RegistroD610;
    TRegistroList<TRegistroD690> RegistroD690;
};

struct TRegistroD697 {
    QString UF;
    base::Currency VL_BC_ICMS, VL_ICMS;
};

// Inherits the D590 fields and adds the D697 list. Pass it by reference where a TRegistroD590 is
// expected, because a copy by value drops that list. The base has no virtual destructor, so it
// must not be deleted through a base pointer.
struct TRegistroD696 : TRegistroD590 {
    TRegistroList<TRegistroD697> RegistroD697;
};

struct TRegistroD695 {
    QString COD_MOD, SER;
    int NRO_ORD_INI = 0, NRO_ORD_FIN = 0;
    QDate DT_DOC_INI, DT_DOC_FIN;
    QString NOM_MEST, CHV_COD_DIG;
    TRegistroList<TRegistroD696> RegistroD696;
};

struct TRegistroD731 {
    base::Currency VL_FCP_OP;
};

// The analytical record of an electronic communication bill (D730) and of its consolidation
// (D760): one layout.
struct TAnaliticoFaturaEletronica {
    QString CST_ICMS, CFOP;
    base::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
    QString COD_OBS;
};

struct TRegistroD730 : TAnaliticoFaturaEletronica {
    TRegistroList<TRegistroD731> RegistroD731;
};

// Adds nothing to D197 but a distinct type: a list of D737 and a list of D197 are not
// interchangeable, while code that takes a const TRegistroD197 & serves both.
struct TRegistroD737 : TRegistroD197 {};

struct TRegistroD735 {
    QString COD_OBS, TXT_COMPL;
    TRegistroList<TRegistroD737> RegistroD737;
};

struct TRegistroD700 {
    TDAZuIndOper IND_OPER = tpEntradaAquisicao;
    TDAZuIndEmit IND_EMIT = edEmissaoPropria;
    QString COD_PART, COD_MOD;
    TDAZuCodSit COD_SIT = sdRegular;
    QString SER, NUM_DOC;
    QDate DT_DOC, DT_E_S;
    base::Currency VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS;
    QString COD_INF;
    base::Currency VL_PIS, VL_COFINS;
    QString CHV_DOCe;
    // Begins as not defined, unlike TIP_FAT below, which begins as normal billing. A caller has to
    // choose the purpose but can leave the billing type alone for an ordinary bill.
    TDAZuFinEmissaoFaturaEletronica FIN_DOCe = ffcNaoDefinida;
    TDAZuTipoFaturamentoDocumentoEletronico TIP_FAT = tfdeFaturamentoNormal;
    QString COD_MOD_DOC_REF, CHV_DOCe_REF, HASH_DOC_REF, SER_DOC_REF, NUM_DOC_REF, MES_DOC_REF, COD_MUN_DEST;
    base::Currency DED;
    TRegistroList<TRegistroD730> RegistroD730;
    TRegistroList<TRegistroD735> RegistroD735;
};

struct TRegistroD761 : TRegistroD731 {};

// Shares its analytical fields with D730 through the base, but has its own child type, D761, in
// place of D731.
struct TRegistroD760 : TAnaliticoFaturaEletronica {
    TRegistroList<TRegistroD761> RegistroD761;
};

struct TRegistroD750 {
    QString COD_MOD, SER;
    QDate DT_DOC;
    base::Currency QTD_CONS;
    TDAZuIndicadorFormaPagto IND_PREPAGO = fpgPrePago;
    base::Currency VL_DOC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DESC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS, DED;
    TRegistroList<TRegistroD760> RegistroD760;
};

// Each group has its own list, so only the order inside a group is kept. If a D500 is created
// before a D100, nothing here records which came first.
struct TRegistroD001 : TOpenBlocos {
    TRegistroList<TRegistroD100> RegistroD100;
    TRegistroList<TRegistroD300> RegistroD300;
    TRegistroList<TRegistroD350> RegistroD350;
    TRegistroList<TRegistroD400> RegistroD400;
    TRegistroList<TRegistroD500> RegistroD500;
    TRegistroList<TRegistroD600> RegistroD600;
    TRegistroList<TRegistroD695> RegistroD695;
    TRegistroList<TRegistroD700> RegistroD700;
    TRegistroList<TRegistroD750> RegistroD750;
};

} // namespace spedfiscal
