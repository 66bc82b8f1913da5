// The registers of block 0 of the EFD Contribuições file: entity, accountant, tax regime,
// establishments with their participants, units and items, accounts and cost centres.
#pragma once

#include "sped/common/RegistroList.h"
#include "sped/pis-cofins/Enums.h"

#include "platform/base/Currency.h"

#include <QDate>
#include "sped/common/ValorOpcional.h"

#include <memory>

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Plain data holders for the registers, filled by the caller and read by the writer. 0001 is the
// root: it holds the establishments (0140), which hold their participants, units and items, and
// each item holds its own details. Single children are held by value and therefore exist even when
// unused, so the writer looks at a field inside them to decide whether they get a line. Enum and
// number fields start with a default, so a field the caller forgets is written with that default.
struct TRegistro0000 {
    TDAZuCodVer COD_VER = vlVersao100;
    TDAZuTipoEscrit TIPO_ESCRIT = tpEscrOriginal;
    TDAZuIndSitEsp IND_SIT_ESP = indSitAbertura;
    QString NUM_REC_ANTERIOR;
    QDate DT_INI, DT_FIN;
    QString NOME, CNPJ, UF;
    int COD_MUN = 0;
    QString SUFRAMA;
    TDAZuIndNatPJ IND_NAT_PJ = indNatPJSocEmpresariaGeral;
    TDAZuIndAtiv IND_ATIV = indAtivIndustrial;
};

struct TRegistro0035 {
    QString COD_SCP, DESC_SCP, INF_COMP;
};

struct TRegistro0100 {
    QString NOME, CPF, CRC, CNPJ, CEP, ENDERECO, NUM, COMPL, BAIRRO, FONE, FAX, EMAIL;
    int COD_MUN = 0;
};

// The amounts are written as given: REC_BRU_TOTAL is not summed from the other four, so the caller
// must keep them consistent.
struct TRegistro0111 {
    base::Currency REC_BRU_NCUM_TRIB_MI, REC_BRU_NCUM_NT_MI, REC_BRU_NCUM_EXP, REC_BRU_CUM, REC_BRU_TOTAL;
};

// The codes here steer the writer: COD_INC_TRIB and IND_APRO_CRED decide which fields of 0110 are
// filled and whether the nested 0111 is written at all.
struct TRegistro0110 {
    TDAZuCodIncTrib COD_INC_TRIB = codEscrOpIncNaoCumulativo;
    TDAZuIndAproCred IND_APRO_CRED = indMetodoApropriacaoDireta;
    TDAZuCodTipoCont COD_TIPO_CONT = codIndTipoConExclAliqBasica;
    TDAZuIndRegCum IND_REG_CUM = codRegimeCaixa;
    TRegistro0111 Registro0111;
};

struct TRegistro0120 {
    QString MES_DISPENSA, INF_COMP;
};

// An empty COD_INC_TRIB marks the register as unused and suppresses its line, even if amounts are
// set.
struct TRegistro0145 {
    QString COD_INC_TRIB;
    base::Currency VL_REC_TOT, VL_REC_ATIV, VL_REC_DEMAIS_ATIV;
    QString INFO_COMPL;
};

// COD_MUN reaches the file only when COD_PAIS is the code of Brazil; otherwise its field stays
// empty.
struct TRegistro0150 {
    QString COD_PART, NOME, COD_PAIS, CNPJ, CPF, IE;
    int COD_MUN = 0;
    QString SUFRAMA, ENDERECO, NUM, COMPL, BAIRRO;
};

using TRegistro0150List = TRegistroListParticipantes<TRegistro0150>;

struct TRegistro0190 {
    QString UNID, DESCR;
};

struct TRegistro0205 {
    QString DESCR_ANT_ITEM;
    QDate DT_INI, DT_FIM;
    QString COD_ANT_ITEM;
};

// A blank COD_COMB means the item has no 0206 line.
struct TRegistro0206 {
    QString COD_COMB;
};

struct TRegistro0208 {
    // This default suppresses the 0208 line; setting COD_GRU or MARCA_COM alone does not bring it
    // back.
    TDAZuIndCodIncidencia COD_TAB = codIndiTabNaoTem;
    QString COD_GRU, MARCA_COM;
};

struct TRegistro0200 {
    QString COD_ITEM, DESCR_ITEM, COD_BARRA, COD_ANT_ITEM, UNID_INV;
    TDAZuTipoItem TIPO_ITEM = tiMercadoriaRevenda;
    QString COD_NCM, EX_IPI, COD_GEN, COD_LST;
    TValorOpcional ALIQ_ICMS; // empty field while unassigned
    TRegistroList<TRegistro0205> Registro0205;
    TRegistro0206 Registro0206;
    TRegistro0208 Registro0208;
};

struct TRegistro0400 {
    QString COD_NAT, DESCR_NAT;
};

struct TRegistro0450 {
    QString COD_INF, TXT;
};

// One establishment with everything reported under it. The child lines do not repeat COD_EST, so
// membership in these lists is what ties an item or participant to its establishment.
struct TRegistro0140 {
    QString COD_EST, NOME, CNPJ, UF, IE;
    int COD_MUN = 0;
    QString IM, SUFRAMA;
    TRegistro0145 Registro0145;
    TRegistro0150List Registro0150;
    // The template argument names the member that serves as the key: the unit code here, the item
    // code and the operation code below.
    TRegistroListChave<TRegistro0190, &TRegistro0190::UNID> Registro0190;
    TRegistroListChave<TRegistro0200, &TRegistro0200::COD_ITEM> Registro0200;
    TRegistroListChave<TRegistro0400, &TRegistro0400::COD_NAT> Registro0400;
    TRegistroList<TRegistro0450> Registro0450;
};

struct TRegistro0500 {
    QDate DT_ALT;
    TDAZuNaturezaConta COD_NAT_CC = ncgAtivo;
    TDAZuIndCTA IND_CTA = indCTASintetica;
    QString NIVEL, COD_CTA, NOME_CTA, COD_CTA_REF, CNPJ_EST;
};

struct TRegistro0600 {
    QDate DT_ALT;
    QString COD_CCUS, CCUS;
};

// Receipts of the period by block; the Variants stay empty fields while unassigned.
struct TRegistro0900 {
    // A plain double cannot be unassigned, so a total left alone is zero, while its REC_NRB
    // companion can stay empty.
    double REC_TOTAL_BLOCO_A = 0;
    TValorOpcional REC_NRB_BLOCO_A;
    double REC_TOTAL_BLOCO_C = 0;
    TValorOpcional REC_NRB_BLOCO_C;
    double REC_TOTAL_BLOCO_D = 0;
    TValorOpcional REC_NRB_BLOCO_D;
    double REC_TOTAL_BLOCO_F = 0;
    TValorOpcional REC_NRB_BLOCO_F;
    double REC_TOTAL_BLOCO_I = 0;
    TValorOpcional REC_NRB_BLOCO_I;
    double REC_TOTAL_BLOCO_1 = 0;
    TValorOpcional REC_NRB_BLOCO_1;
    double REC_TOTAL_PERIODO = 0;
    TValorOpcional REC_TOTAL_NRB_PERIODO;
};

// The opening register of block 0, which always carries data.
struct TRegistro0001 : TOpenBlocos {
    TRegistro0001() { IND_MOV = imComDados; }
    TRegistroList<TRegistro0035> Registro0035;
    TRegistroList<TRegistro0100> Registro0100;
    TRegistro0110 Registro0110;
    TRegistroList<TRegistro0120> Registro0120;
    TRegistroList<TRegistro0140> Registro0140;
    TRegistroListChave<TRegistro0500, &TRegistro0500::COD_CTA> Registro0500;
    TRegistroList<TRegistro0600> Registro0600;
    // A pointer rather than a value, so that an absent 0900 differs from one whose totals are all
    // zero.
    std::unique_ptr<TRegistro0900> Registro0900;
};

} // namespace spedpiscofins
