// The registers of block 0: file header, company, accountant, participants, units, items,
// assets, natures, texts, accounts and cost centres.
#pragma once

#include "sped/common/OpenBlocos.h"
#include "sped/common/RegistroList.h"
#include "sped/icms-ipi/Enums.h"

#include <QDate>
#include "sped/common/ValorOpcional.h"

namespace spedfiscal {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Holds the data of block 0 in plain structs, which the block 0 writer turns into lines.
// TRegistro0001 is the root of the tree: it keeps single records by value and repeating ones in
// lists, and some records carry child lists of their own, as an item does with its compositions
// and conversions. Lists declared with TRegistroListChave name one field of the record as their
// key. TRegistro0000 and TRegistro0002 stand outside that tree.
struct TRegistro0000 {
    // The layout gates compare this value, in this block and in block 1, so it must be set before
    // writing starts.
    TDAZuVersaoLeiauteSPEDFiscal COD_VER = vlVersao100;
    TDAZuCodFin COD_FIN = raOriginal;
    QDate DT_INI, DT_FIN;
    QString NOME, CNPJ, CPF, UF, IE;
    int COD_MUN = 0;
    QString IM, SUFRAMA;
    TDAZuIndPerfil IND_PERFIL = pfPerfilA;
    TDAZuIndAtiv IND_ATIV = atIndustrial;
};

struct TRegistro0002 {
    QString CLAS_ESTAB_IND;
};

struct TRegistro0005 {
    QString FANTASIA, CEP, ENDERECO, NUM, COMPL, BAIRRO, FONE, FAX, EMAIL;
};

struct TRegistro0015 {
    QString UF_ST, IE_ST;
};

struct TRegistro0100 {
    QString NOME, CPF, CRC, CNPJ, CEP, ENDERECO, NUM, COMPL, BAIRRO, FONE, FAX, EMAIL;
    int COD_MUN = 0;
};

struct TRegistro0175 {
    QDate DT_ALT;
    QString NR_CAMPO, CONT_ANT;
};

struct TRegistro0150 {
    QString COD_PART, NOME, COD_PAIS, CNPJ, CPF, IE;
    // Left out of the line when COD_PAIS names a foreign country; 9999999 takes its place.
    int COD_MUN = 0;
    QString SUFRAMA, ENDERECO, NUM, COMPL, BAIRRO;
    TRegistroList<TRegistro0175> Registro0175;
};

using TRegistro0150List = TRegistroListParticipantes<TRegistro0150>;

struct TRegistro0190 {
    QString UNID, DESCR;
};

struct TRegistro0205 {
    QString DESCR_ANT_ITEM;
    QDate DT_INI, DT_FIN;
    QString COD_ANT_ITEM;
};

struct TRegistro0206 {
    QString COD_COMB;
};

struct TRegistro0210 {
    QString COD_ITEM_COMP;
    double QTD_COMP = 0;
    double PERDA = 0;
};

struct TRegistro0220 {
    QString UNID_CONV;
    double FAT_CONV = 0;
    // Reaches the line only from vlVersao115 on.
    QString COD_BARRA;
};

// Written only from vlVersao116 on; with an earlier layout the entries stay in the item and give
// no line.
struct TRegistro0221 {
    QString COD_ITEM_ATOMICO;
    double QTDE_CONTIDA = 0;
};

struct TRegistro0200 {
    QString COD_ITEM, DESCR_ITEM, COD_BARRA, COD_ANT_ITEM, UNID_INV;
    TDAZuTipoItem TIPO_ITEM = tiMercadoriaRevenda;
    // The writer pads a filled COD_GEN to two digits in this very record.
    QString COD_NCM, EX_IPI, COD_GEN, COD_LST;
    TValorOpcional ALIQ_ICMS; // absent or a number
    // Written only when the period starts on 2017-01-01 or later.
    QString CEST;
    TRegistroList<TRegistro0205> Registro0205;
    TRegistroListChave<TRegistro0206, &TRegistro0206::COD_COMB> Registro0206;
    TRegistroList<TRegistro0210> Registro0210;
    TRegistroList<TRegistro0220> Registro0220;
    TRegistroList<TRegistro0221> Registro0221;
};

struct TRegistro0305 {
    // Both fields must be filled for the 0305 line to be written.
    QString COD_CCUS, FUNC;
    int VIDA_UTIL = 0;
};

struct TRegistro0300 {
    QString COD_IND_BEM;
    int IDENT_MERC = 0;
    QString DESCR_ITEM, COD_PRNC, COD_CTA;
    double NR_PARC = 0;
    // Held by value, one per asset, so whether it is in use is judged by its fields and not by a
    // null test.
    TRegistro0305 Registro0305;
};

struct TRegistro0400 {
    QString COD_NAT, DESCR_NAT;
};

struct TRegistro0450 {
    QString COD_INF, TXT;
};

struct TRegistro0460 {
    QString COD_OBS, TXT;
};

struct TRegistro0500 {
    QDate DT_ALT;
    // The writer checks COD_NAT_CC against a fixed table and expects S or A in IND_CTA.
    QString COD_NAT_CC, IND_CTA, NIVEL, COD_CTA, NOME_CTA;
};

struct TRegistro0600 {
    QDate DT_ALT;
    QString COD_CCUS, CCUS;
};

using TRegistro0190List = TRegistroListChave<TRegistro0190, &TRegistro0190::UNID>;
using TRegistro0200List = TRegistroListChave<TRegistro0200, &TRegistro0200::COD_ITEM>;
using TRegistro0300List = TRegistroListChave<TRegistro0300, &TRegistro0300::COD_IND_BEM>;
using TRegistro0400List = TRegistroListChave<TRegistro0400, &TRegistro0400::COD_NAT>;
using TRegistro0450List = TRegistroListChave<TRegistro0450, &TRegistro0450::COD_INF>;
using TRegistro0460List = TRegistroListChave<TRegistro0460, &TRegistro0460::COD_OBS>;

// Registers 0005 and 0100 are single members and give one line each even when nothing was filled
// in; an empty list gives no lines.
struct TRegistro0001 : TOpenBlocos {
    TRegistro0005 Registro0005;
    TRegistroList<TRegistro0015> Registro0015;
    TRegistro0100 Registro0100;
    TRegistro0150List Registro0150;
    TRegistro0190List Registro0190;
    TRegistro0200List Registro0200;
    TRegistro0300List Registro0300;
    TRegistro0400List Registro0400;
    TRegistro0450List Registro0450;
    TRegistro0460List Registro0460;
    TRegistroList<TRegistro0500> Registro0500;
    TRegistroList<TRegistro0600> Registro0600;
};

} // namespace spedfiscal
