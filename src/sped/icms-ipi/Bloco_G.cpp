// Block G: the CIAP registers, their layouts by version and their lines.
#include "sped/icms-ipi/Bloco_G.h"

#include "sped/icms-ipi/Bloco_0.h"
#include "sped/icms-ipi/Conversores.h"

namespace spedfiscal {

// Builds the CIAP record tree in memory and turns it into register lines. The New methods hang
// each child on the last parent created, so records must be created from the parent down. Writing
// walks the same tree from WriteRegistros to writeG125 to writeG130, handing the layout version
// along to choose registers and columns.
TBloco_G::TBloco_G() : TBlocoFiscal(QStringLiteral("G"))
{
    AlocaRegistros();
}

// Replacing m_g001 frees the whole previous tree, so pointers obtained from the New methods before
// this call must not be used after it.
void TBloco_G::AlocaRegistros()
{
    m_g001 = std::make_unique<TRegistroG001>();
    m_g990 = {};
}

TRegistroG125 *TBloco_G::RegistroG125New()
{
    return UltimoPai<base::Error>(m_g001->RegistroG110, "G125", "G110")->RegistroG125.New();
}

// The whole path is checked: without a G110 the message names the missing G125 as well.
TRegistroG125 *TBloco_G::ultimoG125(const char *filho)
{
    const QString codigo = QString::fromLatin1(filho);
    TRegistroG110 *periodo = UltimoPai<base::Error>(m_g001->RegistroG110, codigo, "G125");
    return UltimoPai<base::Error>(periodo->RegistroG125, codigo, "G125");
}

TRegistroG140 *TBloco_G::RegistroG140New()
{
    // Each level is the last entry of the one above: the last G110, its last G125, that one's last
    // G130. After a new G125, a G130 must be created before a G140 can be.
    TRegistroG110 *periodo = UltimoPai<base::Error>(m_g001->RegistroG110, "G140", "G130");
    TRegistroG125 *movimento = UltimoPai<base::Error>(periodo->RegistroG125, "G140", "G130");
    return UltimoPai<base::Error>(movimento->RegistroG130, "G140", "G130")->RegistroG140.New();
}

void TBloco_G::WriteRegistros()
{
    // Without block 0 the version falls back to vlVersao100, and the gate below then writes no
    // line.
    const TDAZuVersaoLeiauteSPEDFiscal versao = Bloco_0() ? Bloco_0()->Registro0000().COD_VER : vlVersao100;
    // Layouts 001 and 002 carry neither G110 nor G125: their documents would hang on no parent
    // line, so the whole tree stays out of the file.
    if (versao < vlVersao102)
        return;
    // MODO_CIAP, SALDO_FN_ICMS and the VL_PARC_APROP of G125 are written in layout 102 alone: its
    // G110 line has 11 fields after the code, later layouts have 9.
    const bool v102 = versao == vlVersao102;
    for (const auto &r : m_g001->RegistroG110) {
        QString linha = Reg("G110") + LFill(r->DT_INI) + LFill(r->DT_FIN);
        if (v102)
            linha += LFill(r->MODO_CIAP);
        linha += LFill(r->SALDO_IN_ICMS, 0);
        if (v102)
            linha += LFill(r->SALDO_FN_ICMS, 0);
        linha += LFill(r->SOM_PARC, 0) + LFill(r->VL_TRIB_EXP, 0) + LFill(r->VL_TOTAL, 0) + DFill(r->IND_PER_SAI, 8)
            + LFill(r->ICMS_APROP, 0) + LFill(r->SOM_ICMS_OC, 0);
        Add(linha);
        writeG125(*r, versao);
    }
}

void TBloco_G::writeG125(const TRegistroG110 &periodo, TDAZuVersaoLeiauteSPEDFiscal versao)
{
    for (const auto &r : periodo.RegistroG125) {
        QString linha = Reg("G125") + LFill(r->COD_IND_BEM) + LFill(r->DT_MOV) + LFill(MovimentoBensToText(r->TIPO_MOV))
            + LFill(r->VL_IMOB_ICMS_OP, 0) + LFill(r->VL_IMOB_ICMS_ST, 0) + LFill(r->VL_IMOB_ICMS_FRT, 0)
            + LFill(r->VL_IMOB_ICMS_DIF, 0) + LFill(r->NUM_PARC, 3) + LFill(r->VL_PARC_PASS, 0);
        if (versao == vlVersao102)
            linha += LFill(r->VL_PARC_APROP, 0);
        Add(linha);
        // G126 lines precede the G130 lines of the same G125. Under layout 102 the G126 records
        // held are not written.
        if (versao >= vlVersao103)
            for (const auto &p : r->RegistroG126)
                Add(Reg("G126") + LFill(p->DT_INI) + LFill(p->DT_FIN) + LFill(p->NUM_PARC, 3)
                    + LFill(p->VL_PARC_PASS, 0) + LFill(p->VL_TRIB_OC, 0) + LFill(p->VL_TOTAL, 0)
                    + DFill(p->IND_PER_SAI, 8) + LFill(p->VL_PARC_APROP, 0));
        writeG130(*r, versao);
    }
}

void TBloco_G::writeG130(const TRegistroG125 &movimento, TDAZuVersaoLeiauteSPEDFiscal versao)
{
    const bool v113 = versao >= vlVersao113;
    for (const auto &r : movimento.RegistroG130) {
        QString linha = Reg("G130") + LFill(int(r->IND_EMIT)) + LFill(r->COD_PART) + LFill(r->COD_MOD)
            + LFill(r->SERIE) + LFill(r->NUM_DOC) + LFill(r->CHV_NFE_CTE) + LFill(r->DT_DOC);
        if (v113)
            linha += LFill(r->NUM_DA);
        Add(linha);
        for (const auto &i : r->RegistroG140) {
            // Without block 0 there is no item table to search, so the check passes. An unknown
            // code is reported and its line still added.
            Check(!Bloco_0() || Bloco_0()->Registro0001().Registro0200.LocalizaRegistro(i->COD_ITEM),
                  QStringLiteral("(G-G140) ITENS: O código do item \"%s\" não existe no registro 0200!"), {i->COD_ITEM});
            QString item = Reg("G140") + LFill(i->NUM_ITEM, 3) + LFill(i->COD_ITEM);
            // From layout 113 the item line has eight fields; before it, just NUM_ITEM and
            // COD_ITEM.
            if (v113)
                item += LFill(i->QTDE, 0) + LFill(i->UNID) + LFill(i->VL_ICMS_OP_APLICADO, 0)
                    + LFill(i->VL_ICMS_ST_APLICADO, 0) + LFill(i->VL_ICMS_FRT_APLICADO, 0)
                    + LFill(i->VL_ICMS_DIF_APLICADO, 0);
            Add(item);
        }
    }
}

} // namespace spedfiscal
