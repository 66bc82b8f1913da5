// Block H: inventory registers, their version and date gates, and their lines.
#include "sped/icms-ipi/Bloco_H.h"

#include "platform/base/Format.h"
#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Conversores.h"

namespace spedfiscal {

// Stores inventories with their items and writes them as H005, H010 and item detail lines. The New
// methods attach to the last parent, and writing goes from WriteRegistros to writeH010 to
// writeFilhos. The layout version comes from block 0, while the date gates use the block's own
// period.
TBloco_H::TBloco_H() : TBlocoFiscal(QStringLiteral("H"))
{
    AlocaRegistros();
}

// Drops every inventory held, which leaves earlier pointers from the New methods dangling.
void TBloco_H::AlocaRegistros()
{
    m_h001 = std::make_unique<TRegistroH001>();
    m_h990 = {};
}

TRegistroH010 *TBloco_H::RegistroH010New()
{
    return UltimoPai<base::Error>(m_h001->RegistroH005, "H010", "H005")->RegistroH010.New();
}

// The whole path is checked: without an H005 the message names the missing H010 as well.
TRegistroH010 *TBloco_H::ultimoH010(const char *filho)
{
    const QString codigo = QString::fromLatin1(filho);
    TRegistroH005 *inventario = UltimoPai<base::Error>(m_h001->RegistroH005, codigo, "H010");
    return UltimoPai<base::Error>(inventario->RegistroH010, codigo, "H010");
}

void TBloco_H::WriteRegistros()
{
    const TRegistro0000 *r0000 = Bloco_0() ? &Bloco_0()->Registro0000() : nullptr;
    const TDAZuVersaoLeiauteSPEDFiscal versao = r0000 ? r0000->COD_VER : vlVersao100;
    for (const auto &r : m_h001->RegistroH005) {
        QString linha = Reg("H005") + LFill(r->DT_INV, "ddmmyyyy", true) + LFill(r->VL_INV, 0);
        // Below layout 104 the reason is a fixed text for profile D and no column for the others;
        // MOT_INV is ignored.
        if (versao < vlVersao104) {
            if (r0000 && r0000->IND_PERFIL == pfPerfilD)
                linha += LFill("05");
        } else if (DT_FIN().isValid() && DT_FIN() >= QDate(2012, 7, 1)) {
            // The reason needs a period ending on 1 July 2012 or later: with 30 June the line
            // stops at VL_INV. The lambda builds the message for a MOT_INV outside the six codes.
            linha += LFill(CodigoTabela(r->MOT_INV, {"01", "02", "03", "04", "05", "06"}, [&] {
                return QStringLiteral("(H-005) O motivo do inventário \"%1\" é inválido! Inventário de %2")
                    .arg(QString::number(r->MOT_INV), base::formatDateTime(QStringLiteral("dd/mm/yyyy"), r->DT_INV));
            }));
        }
        Add(linha);
        writeH010(*r);
    }
}

void TBloco_H::writeH010(const TRegistroH005 &inventario)
{
    // An unset start date counts as before 2015 and leaves the column out.
    const bool valorIr = DT_INI().isValid() && DT_INI() >= QDate(2015, 1, 1);
    for (const auto &r : inventario.RegistroH010) {
        QString linha = Reg("H010") + LFill(r->COD_ITEM) + LFill(r->UNID) + DFill(r->QTD, 3) + DFill(r->VL_UNIT, 6)
            + LFill(r->VL_ITEM, 0) + LFill(int(r->IND_PROP)) + LFill(r->COD_PART) + LFill(r->TXT_COMPL)
            + LFill(r->COD_CTA);
        if (valorIr)
            linha += LFill(r->VL_ITEM_IR, 0);
        Add(linha);
        writeFilhos(*r);
    }
}

void TBloco_H::writeFilhos(const TRegistroH010 &item)
{
    // This gate looks at the start date, the one for the reason in H005 at the end date. A period
    // from 15 June to 15 July 2012 can carry a reason but no detail lines.
    const bool desde2012 = DT_INI().isValid() && DT_INI() >= QDate(2012, 7, 1);
    const bool versao104 = Bloco_0() && Bloco_0()->Registro0000().COD_VER >= vlVersao104;
    if (desde2012)
        for (const auto &r : item.RegistroH011)
            Add(Reg("H011") + LFill(r->CNPJ));
    // H011 needs the date alone; H020 and H030 also need layout 104, which is unknown without
    // block 0. A July 2012 period in layout 103 thus writes H011 only.
    if (!desde2012 || !versao104)
        return;
    for (const auto &r : item.RegistroH020)
        Add(Reg("H020") + LFill(r->CST_ICMS) + LFill(r->BC_ICMS, 0) + LFill(r->VL_ICMS, 0));
    for (const auto &r : item.RegistroH030)
        Add(Reg("H030") + DFill(r->VL_ICMS_OP, 6) + DFill(r->VL_BC_ICMS_ST, 6) + DFill(r->VL_ICMS_ST, 6)
            + DFill(r->VL_FCP, 6));
}

} // namespace spedfiscal
