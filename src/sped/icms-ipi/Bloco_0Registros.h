// The registers of block 0: file header, company, accountant, participants, units, items,
// assets, natures, texts, accounts and cost centres.
#pragma once

#include "sped/common/OpenBlocos.h"
#include "sped/common/RegistroList.h"
#include "sped/icms-ipi/Enums.h"

#include <QDate>
#include <QVariant>

namespace spedfiscal {

struct TRegistro0000 {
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
    int COD_MUN = 0;
    QString SUFRAMA, ENDERECO, NUM, COMPL, BAIRRO;
    TRegistroList<TRegistro0175> Registro0175;
};

class TRegistro0150List : public TRegistroList<TRegistro0150> {
public:
    // A 14-character text is a CNPJ, an 11-character one a CPF, any other a participant code.
    bool LocalizaRegistro(const QString &chave) const;
};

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
    QString COD_BARRA;
};

struct TRegistro0221 {
    QString COD_ITEM_ATOMICO;
    double QTDE_CONTIDA = 0;
};

struct TRegistro0200 {
    QString COD_ITEM, DESCR_ITEM, COD_BARRA, COD_ANT_ITEM, UNID_INV;
    TDAZuTipoItem TIPO_ITEM = tiMercadoriaRevenda;
    QString COD_NCM, EX_IPI, COD_GEN, COD_LST;
    QVariant ALIQ_ICMS; // absent or a number
    QString CEST;
    TRegistroList<TRegistro0205> Registro0205;
    TRegistroList<TRegistro0206> Registro0206;
    TRegistroList<TRegistro0210> Registro0210;
    TRegistroList<TRegistro0220> Registro0220;
    TRegistroList<TRegistro0221> Registro0221;
};

struct TRegistro0305 {
    QString COD_CCUS, FUNC;
    int VIDA_UTIL = 0;
};

struct TRegistro0300 {
    QString COD_IND_BEM;
    int IDENT_MERC = 0;
    QString DESCR_ITEM, COD_PRNC, COD_CTA;
    double NR_PARC = 0;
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

// The 1-based position, as text, of the first register whose TXT (`buscaTxt`) or code equals
// `valor`; empty when none does.
template <class T, class F>
QString PosicaoRegistro(const TRegistroList<T> &lista, const QString &valor, bool buscaTxt, F codigo)
{
    int pos = 0;
    for (const auto &r : lista) {
        ++pos;
        if ((buscaTxt ? r->TXT : codigo(*r)) == valor)
            return QString::number(pos);
    }
    return {};
}

struct TRegistro0500 {
    QDate DT_ALT;
    QString COD_NAT_CC, IND_CTA, NIVEL, COD_CTA, NOME_CTA;
};

struct TRegistro0600 {
    QDate DT_ALT;
    QString COD_CCUS, CCUS;
};

struct TRegistro0001 : TOpenBlocos {
    TRegistro0005 Registro0005;
    TRegistroList<TRegistro0015> Registro0015;
    TRegistro0100 Registro0100;
    TRegistro0150List Registro0150;
    TRegistroList<TRegistro0190> Registro0190;
    TRegistroList<TRegistro0200> Registro0200;
    TRegistroList<TRegistro0300> Registro0300;
    TRegistroList<TRegistro0400> Registro0400;
    TRegistroList<TRegistro0450> Registro0450;
    TRegistroList<TRegistro0460> Registro0460;
    TRegistroList<TRegistro0500> Registro0500;
    TRegistroList<TRegistro0600> Registro0600;
};

} // namespace spedfiscal
