// Block K of the EFD ICMS/IPI file: production and stock control (stock positions, dismantling,
// reclassifications, production orders, production by third parties, reprocessing, corrections
// and joint production).
#pragma once

#include "sped/icms-ipi/BlocoFiscal.h"
#include "sped/icms-ipi/Enums.h"

#include <QDate>

#include <memory>

namespace spedfiscal {

// Describes production and stock control as a tree of records, with the class that owns, fills and
// writes it. A K001 holds the layout type in K010 and the K100 periods; a period owns one list for
// each kind of movement, and several of those own detail lists. Callers open a K100, add movements
// to it and then details, since each New method works on the last parent. The layout type affects
// which records are written, not which can be stored.
struct TRegistroK010 {
    TDAZuIndTipoLeiaute IND_TIPO_LEIAUTE = itlSimplificado;
};

struct TRegistroK200 {
    // Expected to equal DT_FIN of the K100 that owns the position.
    QDate DT_EST;
    QString COD_ITEM;
    double QTD = 0;
    // The default is the one value that lets COD_PART stay empty.
    TDAZuIndEstoque IND_EST = estPropInformantePoder;
    QString COD_PART;
};

struct TRegistroK215 {
    QString COD_ITEM_DES;
    double QTD_DES = 0;
};

// Left out of the reduced layout together with its K215 children.
struct TRegistroK210 {
    // DT_FIN_OS stays unset while the order is open; given a document, an end date must fall
    // within the K100.
    QDate DT_INI_OS, DT_FIN_OS;
    QString COD_DOC_OS, COD_ITEM_ORI;
    double QTD_ORI = 0;
    TRegistroList<TRegistroK215> RegistroK215;
};

// A move of quantity from one item code to another, dated within the K100.
struct TRegistroK220 {
    QDate DT_MOV;
    QString COD_ITEM_ORI, COD_ITEM_DEST;
    double QTD = 0;
    // Written when the period starts in 2018 or later.
    double QTD_DEST = 0;
};

// The item consumed by a production order (K235) or by a third party (K255).
struct TRegistroK235 {
    // Must not precede DT_INI_OP of the K230 that owns it.
    QDate DT_SAIDA;
    QString COD_ITEM;
    double QTD = 0;
    QString COD_INS_SUBST;
};

struct TRegistroK230 {
    QDate DT_INI_OP, DT_FIN_OP;
    // COD_DOC_OP is required as soon as either date of the order is set.
    QString COD_DOC_OP, COD_ITEM;
    double QTD_ENC = 0;
    TRegistroList<TRegistroK235> RegistroK235;
};

struct TRegistroK255 {
    QDate DT_CONS;
    QString COD_ITEM;
    double QTD = 0;
    QString COD_INS_SUBST;
};

struct TRegistroK250 {
    // Must lie within the K100, first and last day included.
    QDate DT_PROD;
    QString COD_ITEM;
    double QTD = 0;
    TRegistroList<TRegistroK255> RegistroK255;
};

struct TRegistroK265 {
    QString COD_ITEM;
    double QTD_CONS = 0, QTD_RET = 0;
};

// Written with its K265 children in the full layout and not at all in the reduced one.
struct TRegistroK260 {
    QString COD_OP_OS, COD_ITEM;
    // May lie before the K100 but not after its end.
    QDate DT_SAIDA;
    double QTD_SAIDA = 0;
    QDate DT_RET;
    double QTD_RET = 0;
    TRegistroList<TRegistroK265> RegistroK265;
};

struct TRegistroK275 {
    QString COD_ITEM;
    // Positive and negative corrections are two separate columns, here as in K270 and K280.
    double QTD_COR_POS = 0, QTD_COR_NEG = 0;
    QString COD_INS_SUBST;
};

struct TRegistroK270 {
    QDate DT_INI_AP, DT_FIN_AP;
    QString COD_OP_OS, COD_ITEM;
    double QTD_COR_POS = 0, QTD_COR_NEG = 0;
    QString ORIGEM;
    TRegistroList<TRegistroK275> RegistroK275;
};

struct TRegistroK280 {
    // Refers to an earlier position, so it must come before DT_INI of the owning K100.
    QDate DT_EST;
    QString COD_ITEM;
    double QTD_COR_POS = 0, QTD_COR_NEG = 0;
    TDAZuIndEstoque IND_EST = estPropInformantePoder;
    QString COD_PART;
};

// An item of joint production: produced (K291, K301) or consumed (K292, K302).
struct TRegistroK291 {
    QString COD_ITEM;
    // Must be above zero; writeItens reports other values.
    double QTD = 0;
};
using TRegistroK292 = TRegistroK291;
using TRegistroK301 = TRegistroK291;
using TRegistroK302 = TRegistroK291;

// Groups items under one order: what is produced is in K291, what is consumed in K292, and both
// lists have the same type.
struct TRegistroK290 {
    QDate DT_INI_OP, DT_FIN_OP;
    QString COD_DOC_OP;
    TRegistroList<TRegistroK291> RegistroK291;
    TRegistroList<TRegistroK292> RegistroK292;
};

// Like K290 but identified by a production date alone, which must lie within the K100.
struct TRegistroK300 {
    QDate DT_PROD;
    TRegistroList<TRegistroK301> RegistroK301;
    TRegistroList<TRegistroK302> RegistroK302;
};

struct TRegistroK100 {
    // The reference for most date checks of the lists below, so both must be set before writing.
    QDate DT_INI, DT_FIN;
    TRegistroList<TRegistroK200> RegistroK200;
    TRegistroList<TRegistroK210> RegistroK210;
    TRegistroList<TRegistroK220> RegistroK220;
    TRegistroList<TRegistroK230> RegistroK230;
    TRegistroList<TRegistroK250> RegistroK250;
    TRegistroList<TRegistroK260> RegistroK260;
    TRegistroList<TRegistroK270> RegistroK270;
    TRegistroList<TRegistroK280> RegistroK280;
    TRegistroList<TRegistroK290> RegistroK290;
    TRegistroList<TRegistroK300> RegistroK300;
};

struct TRegistroK001 : TOpenBlocos {
    // A plain member, so it exists as soon as the block does and is there even if the caller never
    // asks for it.
    TRegistroK010 RegistroK010;
    TRegistroList<TRegistroK100> RegistroK100;
};

class TBloco_K : public TBlocoFiscal {
public:
    TBloco_K();
    TRegistroK001 &RegistroK001() { return *m_k001; }
    TRegistroX990 &RegistroK990() { return m_k990; }
    TOpenBlocos &Abertura() override { return *m_k001; }
    TRegistroX990 &Fechamento() override { return m_k990; }
    // Also called by the constructor, so m_k001 is set before any accessor dereferences it.
    void AlocaRegistros() override;

    TRegistroK001 *RegistroK001New() { return m_k001.get(); }
    // Points into m_k001: repeated calls give the same register, and the pointer ends with the
    // next AlocaRegistros.
    TRegistroK010 *RegistroK010New() { return &m_k001->RegistroK010; }
    // Starts a new period; from then on the other New methods attach to it and can no longer reach
    // the earlier ones.
    TRegistroK100 *RegistroK100New() { return m_k001->RegistroK100.New(); }
    TRegistroK200 *RegistroK200New() { return ultimoK100("K200")->RegistroK200.New(); }
    TRegistroK210 *RegistroK210New() { return ultimoK100("K210")->RegistroK210.New(); }
    TRegistroK220 *RegistroK220New() { return ultimoK100("K220")->RegistroK220.New(); }
    TRegistroK230 *RegistroK230New() { return ultimoK100("K230")->RegistroK230.New(); }
    TRegistroK250 *RegistroK250New() { return ultimoK100("K250")->RegistroK250.New(); }
    TRegistroK260 *RegistroK260New() { return ultimoK100("K260")->RegistroK260.New(); }
    TRegistroK270 *RegistroK270New() { return ultimoK100("K270")->RegistroK270.New(); }
    TRegistroK280 *RegistroK280New() { return ultimoK100("K280")->RegistroK280.New(); }
    TRegistroK290 *RegistroK290New() { return ultimoK100("K290")->RegistroK290.New(); }
    TRegistroK300 *RegistroK300New() { return ultimoK100("K300")->RegistroK300.New(); }
    // The methods from here to RegistroK302New go two levels down and need both a K100 and a
    // parent within it.
    TRegistroK215 *RegistroK215New();
    TRegistroK235 *RegistroK235New();
    TRegistroK255 *RegistroK255New();
    TRegistroK265 *RegistroK265New();
    TRegistroK275 *RegistroK275New();
    TRegistroK291 *RegistroK291New();
    TRegistroK292 *RegistroK292New();
    TRegistroK301 *RegistroK301New();
    TRegistroK302 *RegistroK302New();

    // Lines of each register type written in the current generation.
    int RegistroK100Count() const { return Contagem(QStringLiteral("K100")); }
    int RegistroK200Count() const { return Contagem(QStringLiteral("K200")); }
    int RegistroK210Count() const { return Contagem(QStringLiteral("K210")); }
    // Counts lines written, so it is zero in the reduced layout even when K215 records are held.
    int RegistroK215Count() const { return Contagem(QStringLiteral("K215")); }
    int RegistroK220Count() const { return Contagem(QStringLiteral("K220")); }
    int RegistroK230Count() const { return Contagem(QStringLiteral("K230")); }
    int RegistroK235Count() const { return Contagem(QStringLiteral("K235")); }
    int RegistroK250Count() const { return Contagem(QStringLiteral("K250")); }
    int RegistroK255Count() const { return Contagem(QStringLiteral("K255")); }
    int RegistroK260Count() const { return Contagem(QStringLiteral("K260")); }
    int RegistroK265Count() const { return Contagem(QStringLiteral("K265")); }
    int RegistroK270Count() const { return Contagem(QStringLiteral("K270")); }
    int RegistroK275Count() const { return Contagem(QStringLiteral("K275")); }
    int RegistroK280Count() const { return Contagem(QStringLiteral("K280")); }
    int RegistroK290Count() const { return Contagem(QStringLiteral("K290")); }
    int RegistroK291Count() const { return Contagem(QStringLiteral("K291")); }
    int RegistroK292Count() const { return Contagem(QStringLiteral("K292")); }
    int RegistroK300Count() const { return Contagem(QStringLiteral("K300")); }
    int RegistroK301Count() const { return Contagem(QStringLiteral("K301")); }
    int RegistroK302Count() const { return Contagem(QStringLiteral("K302")); }

    void WriteRegistroK001() { WriteX001(); }
    void WriteRegistroK990() { WriteFechamento(); }

protected:
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override;

private:
    // Finds the parent for the registers directly under K100; filho is the code being added, for
    // the error text.
    TRegistroK100 *ultimoK100(const char *filho);
    // Finds the last record of the chosen list within the last K100, as parent for the third
    // level.
    template <class T>
    T *ultimo(TRegistroList<T> TRegistroK100::*lista, const char *filho, const char *pai);
    // Decimals of the quantities that follow the layout version, and whether the reduced
    // layout leaves out the registers it does not carry.
    int decimais() const;
    bool reduzido() const;
    // Writes everything below one K100, whose own line the caller has already added.
    void writeK100(const TRegistroK100 &periodo);
    void writeItens(const QString &reg, const TRegistroList<TRegistroK291> &itens);

    // Sole owner of the tree; the New methods hand out pointers that must not be deleted.
    std::unique_ptr<TRegistroK001> m_k001;
    TRegistroX990 m_k990;
};

} // namespace spedfiscal
