// Block I: the register tree, the creation of its registers, the establishment step of a pass and
// the lines of the revenue, its details and their processes.
#include "sped/pis-cofins/Bloco_I.h"

#include "sped/common/Validadores.h"
#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

TBloco_I::TBloco_I() : TBlocoPisCofins(QStringLiteral("I"))
{
    AlocaRegistros();
}

TBloco_I::~TBloco_I() = default;

void TBloco_I::AlocaRegistros()
{
    m_i001 = std::make_unique<TRegistroI001>();
    m_i990 = {};
}

void TBloco_I::DescartaRegistros()
{
    m_i001.reset();
}

TRegistroI100 *TBloco_I::ultimoI100(const char *filho)
{
    return Pai(Pai(m_i001->RegistroI010, filho, "I010")->RegistroI100, filho, "I100");
}

TRegistroI200 *TBloco_I::ultimoI200(const char *filho)
{
    return Pai(ultimoI100(filho)->RegistroI200, filho, "I200");
}

TRegistroI100 *TBloco_I::RegistroI100New() { return Pai(m_i001->RegistroI010, "I100", "I010")->RegistroI100.New(); }
TRegistroI199 *TBloco_I::RegistroI199New() { return ultimoI100("I199")->RegistroI199.New(); }
TRegistroI200 *TBloco_I::RegistroI200New() { return ultimoI100("I200")->RegistroI200.New(); }
TRegistroI299 *TBloco_I::RegistroI299New() { return ultimoI200("I299")->RegistroI299.New(); }
TRegistroI300 *TBloco_I::RegistroI300New() { return ultimoI200("I300")->RegistroI300.New(); }
TRegistroI399 *TBloco_I::RegistroI399New() { return Pai(ultimoI200("I399")->RegistroI300, "I399", "I300")->RegistroI399.New(); }

QStringList TBloco_I::OrdemRegistros() const
{
    return {"I001", "I010", "I100", "I199", "I200", "I299", "I300", "I399"};
}

void TBloco_I::WriteRegistros()
{
    TRegistroList<TRegistroI010> &lista = m_i001->RegistroI010;
    const int gravados = RegistroI010Count();
    ConfereEstabelecimentosGravados(lista, gravados, "I-010", [](const TRegistroI010 &r) { return !r.RegistroI100.IsEmpty(); },
                                    "receitas (I100) acrescentadas", "as receitas");
    // Revenue added to the last establishment written since the previous pass follows its earlier
    // lines directly, before any new establishment.
    if (gravados > 0)
        writeReceitas(*lista.Items(gravados - 1));
    for (int i = gravados; i < lista.Count(); ++i) {
        TRegistroI010 &r = *lista.Items(i);
        Check(CnpjValido(r.CNPJ), "(I-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!", {r.CNPJ});
        Add(Reg("I010") + LFillZeros(r.CNPJ, 14) + LFill(qint64(r.IND_ATIV), 2) + LFill(r.INFO_COMPL));
        writeReceitas(r);
    }
}

void TBloco_I::writeReceitas(TRegistroI010 &estabelecimento)
{
    // The revenue trees are freed once written: a large block never holds more than one pass.
    for (const auto &r : estabelecimento.RegistroI100)
        writeI100(*r);
    estabelecimento.RegistroI100.Clear();
}

void TBloco_I::writeI100(const TRegistroI100 &r)
{
    // Rates keep their four decimals: the money mask would round 0,6525 to 0,65.
    Add(Reg("I100") + valor(r.VL_REC) + LFill(CstPisCofinsToText(r.CST_PIS_COFINS)) + valor(r.VL_TOT_DED_GER)
        + valor(r.VL_TOT_DED_ESP) + valor(r.VL_BC_PIS) + DFill(r.ALIQ_PIS, 4) + valor(r.VL_PIS)
        + valor(r.VL_BC_COFINS) + DFill(r.ALIQ_COFINS, 4) + valor(r.VL_COFINS) + LFill(r.INFO_COMPL));
    for (const auto &c : r.RegistroI199)
        WriteProcesso("I199", *c);
    for (const auto &c : r.RegistroI200)
        writeI200(*c);
}

void TBloco_I::writeI200(const TRegistroI200 &r)
{
    Add(Reg("I200") + LFill(r.NUM_CAMPO, 2) + LFill(r.COD_DET, 5) + valor(r.DET_VALOR) + LFill(r.COD_CTA)
        + LFill(r.INFO_COMPL));
    for (const auto &c : r.RegistroI299)
        WriteProcesso("I299", *c);
    for (const auto &c : r.RegistroI300) {
        Add(Reg("I300") + LFill(c->COD_COMP) + valor(c->DET_VALOR) + LFill(c->COD_CTA) + LFill(c->INFO_COMPL));
        for (const auto &p : c->RegistroI399)
            WriteProcesso("I399", *p);
    }
}

} // namespace spedpiscofins
