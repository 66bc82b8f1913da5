// Block H of the EFD ICMS/IPI file: the inventory (H005) with its items and their tax data.
#pragma once

#include "platform/base/Currency.h"
#include "sped/icms-ipi/BlocoFiscal.h"
#include "sped/icms-ipi/Enums.h"

#include <QDate>

#include <memory>

namespace spedfiscal {

// Models the inventory block as records and the class that owns, fills and writes them. An H001
// holds H005 inventories, each with H010 items, and an item holds its H011, H020 and H030 details.
// The New methods return pointers for the caller to fill before the block is written, and each
// detail goes to the item created last.
struct TRegistroH011 {
    QString CNPJ;
};

struct TRegistroH020 {
    QString CST_ICMS;
    base::Currency BC_ICMS, VL_ICMS;
};

// These values are doubles because they are written with six decimals, more than the four a
// Currency holds.
struct TRegistroH030 {
    double VL_ICMS_OP = 0, VL_BC_ICMS_ST = 0, VL_ICMS_ST = 0, VL_FCP = 0;
};

struct TRegistroH010 {
    QString COD_ITEM, UNID;
    double QTD = 0;
    double VL_UNIT = 0;
    base::Currency VL_ITEM;
    TDAZuIndProp IND_PROP = piInformante;
    QString COD_PART, TXT_COMPL, COD_CTA;
    // Written when the period starts on 1 January 2015 or later.
    double VL_ITEM_IR = 0;
    TRegistroList<TRegistroH011> RegistroH011;
    TRegistroList<TRegistroH020> RegistroH020;
    TRegistroList<TRegistroH030> RegistroH030;
};

using TRegistroH010List = TRegistroListChave<TRegistroH010, &TRegistroH010::COD_ITEM>;

struct TRegistroH005 {
    QDate DT_INV;
    base::Currency VL_INV;
    // Written from layout 104 on, for periods ending on 1 July 2012 or later.
    TDAZuMotInv MOT_INV = miFinalPeriodo;
    // Keyed on COD_ITEM; RegistroH010New adds the item before the caller has set that code.
    TRegistroH010List RegistroH010;
};

struct TRegistroH001 : TOpenBlocos {
    TRegistroList<TRegistroH005> RegistroH005;
};

class TBloco_H : public TBlocoFiscal {
public:
    TBloco_H();
    TRegistroH001 &RegistroH001() { return *m_h001; }
    TRegistroX990 &RegistroH990() { return m_h990; }
    TOpenBlocos &Abertura() override { return *m_h001; }
    TRegistroX990 &Fechamento() override { return m_h990; }
    void AlocaRegistros() override;

    // Returns the existing opening register, so calling it twice gives the same object.
    TRegistroH001 *RegistroH001New() { return m_h001.get(); }
    TRegistroH005 *RegistroH005New() { return m_h001->RegistroH005.New(); }
    TRegistroH010 *RegistroH010New();
    // Needs an H010 under the last H005: after a new inventory, items of the previous one are no
    // longer reachable here.
    TRegistroH011 *RegistroH011New() { return ultimoH010("H011")->RegistroH011.New(); }
    TRegistroH020 *RegistroH020New() { return ultimoH010("H020")->RegistroH020.New(); }
    TRegistroH030 *RegistroH030New() { return ultimoH010("H030")->RegistroH030.New(); }

    // Lines of each register type written in the current generation.
    int RegistroH005Count() const { return Contagem(QStringLiteral("H005")); }
    int RegistroH010Count() const { return Contagem(QStringLiteral("H010")); }
    // Stays at zero when the layout or date gate drops the H020 lines, even if records are held.
    int RegistroH020Count() const { return Contagem(QStringLiteral("H020")); }
    int RegistroH011Count() const { return Contagem(QStringLiteral("H011")); }
    int RegistroH030Count() const { return Contagem(QStringLiteral("H030")); }

    void WriteRegistroH001() { WriteX001(); }
    void WriteRegistroH990() { WriteFechamento(); }

protected:
    void WriteRegistros() override;
    QStringList OrdemRegistros() const override { return {"H005", "H010", "H011", "H020", "H030"}; }

private:
    TRegistroH010 *ultimoH010(const char *filho);
    void writeH010(const TRegistroH005 &inventario);
    void writeFilhos(const TRegistroH010 &item);

    // Owns the whole tree; AlocaRegistros replaces it.
    std::unique_ptr<TRegistroH001> m_h001;
    TRegistroX990 m_h990;
};

} // namespace spedfiscal
