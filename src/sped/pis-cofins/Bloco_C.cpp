// Block C: the register tree, the creation of its registers and the establishment step of a pass.
#include "sped/pis-cofins/Bloco_C.h"

#include "sped/common/Validadores.h"
#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

// Keeps the block's registers as a tree under m_c001 and writes them in passes. The New methods
// hang each register on the last establishment, or on its last C100, C180 or C190, so a parent has
// to be added before its children. WriteRegistros first continues the last establishment already
// written, then adds a C010 line and its groups for each new one. writeGrupos empties the document
// lists, while the establishments stay, because their position against the written count tells the
// next pass where to start.
TBloco_C::TBloco_C() : TBlocoPisCofins(QStringLiteral("C"))
{
    AlocaRegistros();
}

TBloco_C::~TBloco_C() = default;

void TBloco_C::AlocaRegistros()
{
    m_c001 = std::make_unique<TRegistroC001>();
    m_c990 = {};
}

void TBloco_C::DescartaRegistros()
{
    // Leaves m_c001 null, so AlocaRegistros must run before registers are added or written again:
    // those methods dereference it.
    m_c001.reset();
}

TRegistroC010 *TBloco_C::ultimoC010(const char *filho)
{
    return UltimoPai<EDAZuSPEDPisCofinsException>(m_c001->RegistroC010, filho, "C010");
}

// filho passes through both lookups, so the error names the register being created: a C170 without
// an establishment reports C170 and C010, one without a document C170 and C100. A pass clears
// RegistroC100, so a new C100 is needed before more children.
TRegistroC100 *TBloco_C::ultimoC100(const char *filho)
{
    return UltimoPai<EDAZuSPEDPisCofinsException>(ultimoC010(filho)->RegistroC100, filho, "C100");
}

TRegistroC180 *TBloco_C::ultimoC180(const char *filho)
{
    return UltimoPai<EDAZuSPEDPisCofinsException>(ultimoC010(filho)->RegistroC180, filho, "C180");
}

TRegistroC190 *TBloco_C::ultimoC190(const char *filho)
{
    return UltimoPai<EDAZuSPEDPisCofinsException>(ultimoC010(filho)->RegistroC190, filho, "C190");
}

TRegistroC100 *TBloco_C::RegistroC100New() { return ultimoC010("C100")->RegistroC100.New(); }
TRegistroC180 *TBloco_C::RegistroC180New() { return ultimoC010("C180")->RegistroC180.New(); }
TRegistroC190 *TBloco_C::RegistroC190New() { return ultimoC010("C190")->RegistroC190.New(); }
TRegistroC110 *TBloco_C::RegistroC110New() { return ultimoC100("C110")->RegistroC110.New(); }
TRegistroC111 *TBloco_C::RegistroC111New() { return ultimoC100("C111")->RegistroC111.New(); }
TRegistroC120 *TBloco_C::RegistroC120New() { return ultimoC100("C120")->RegistroC120.New(); }
TRegistroC170 *TBloco_C::RegistroC170New() { return ultimoC100("C170")->RegistroC170.New(); }
TRegistroC175 *TBloco_C::RegistroC175New() { return ultimoC100("C175")->RegistroC175.New(); }
TRegistroC181 *TBloco_C::RegistroC181New() { return ultimoC180("C181")->RegistroC181.New(); }
TRegistroC185 *TBloco_C::RegistroC185New() { return ultimoC180("C185")->RegistroC185.New(); }
TRegistroC188 *TBloco_C::RegistroC188New() { return ultimoC180("C188")->RegistroC188.New(); }
TRegistroC191 *TBloco_C::RegistroC191New() { return ultimoC190("C191")->RegistroC191.New(); }
TRegistroC195 *TBloco_C::RegistroC195New() { return ultimoC190("C195")->RegistroC195.New(); }
TRegistroC198 *TBloco_C::RegistroC198New() { return ultimoC190("C198")->RegistroC198.New(); }
TRegistroC199 *TBloco_C::RegistroC199New() { return ultimoC190("C199")->RegistroC199.New(); }

QStringList TBloco_C::OrdemRegistros() const
{
    // The C800 family is absent from this order because writeServicos reports those registers
    // instead of writing lines for them.
    return {"C001", "C010", "C100", "C110", "C111", "C120", "C170", "C175", "C180", "C181", "C185", "C188",
            "C190", "C191", "C195", "C198", "C199", "C380", "C381", "C385", "C395", "C396", "C400", "C405",
            "C481", "C485", "C489", "C490", "C491", "C495", "C499", "C500", "C501", "C505", "C509", "C600", "C601", "C605",
            "C609", "C860", "C870", "C880", "C890"};
}

bool TBloco_C::temDocumentos(const TRegistroC010 &r) const
{
    // C860 counts just when comResumoSAT holds: for earlier periods writeServicos leaves that list
    // filled, and counting it would make a written establishment look as if it had new documents
    // on each later pass.
    return !r.RegistroC100.IsEmpty() || !r.RegistroC180.IsEmpty() || !r.RegistroC190.IsEmpty()
           || !r.RegistroC380.IsEmpty() || !r.RegistroC395.IsEmpty() || !r.RegistroC400.IsEmpty()
           || !r.RegistroC490.IsEmpty() || !r.RegistroC500.IsEmpty() || !r.RegistroC600.IsEmpty() || (comResumoSAT() && !r.RegistroC860.IsEmpty());
}

void TBloco_C::WriteRegistros()
{
    TRegistroList<TRegistroC010> &lista = m_c001->RegistroC010;
    if (lista.IsEmpty())
        throw EDAZuSPEDPisCofinsException(
            QStringLiteral("(C-001) O bloco C está marcado com dados, mas não tem nenhum estabelecimento (C010)!"));
    // Doubles as the index of the first establishment still to write: with 2 written out of 3, the
    // groups of Items(1) are continued and the loop starts at Items(2).
    const int gravados = RegistroC010Count();
    ConfereEstabelecimentosGravados(lista, gravados, "C-010", [this](const TRegistroC010 &r) { return temDocumentos(r); },
                                    "documentos acrescentados", "os documentos");
    // Documents added to the last establishment written since the previous pass follow its
    // earlier lines directly, before any new establishment.
    if (gravados > 0)
        writeGrupos(*lista.Items(gravados - 1));
    for (int i = gravados; i < lista.Count(); ++i) {
        TRegistroC010 &r = *lista.Items(i);
        Check(CnpjValido(r.CNPJ), "(C-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!", {r.CNPJ});
        Add(Reg("C010") + LFillZeros(r.CNPJ, 14) + LFill(IndEscrituracaoToText(r.IND_ESCRI)));
        writeGrupos(r);
    }
}

// Clearing also makes a second call on the same establishment write just what was added in
// between. Pointers that the New methods returned for written documents must not be used
// afterwards.
void TBloco_C::writeGrupos(TRegistroC010 &estabelecimento)
{
    // Each list is freed once written: a large block never holds more than one pass in memory.
    for (const auto &r : estabelecimento.RegistroC100)
        writeC100(*r);
    estabelecimento.RegistroC100.Clear();
    for (const auto &r : estabelecimento.RegistroC180)
        writeC180(*r);
    estabelecimento.RegistroC180.Clear();
    for (const auto &r : estabelecimento.RegistroC190)
        writeC190(*r);
    estabelecimento.RegistroC190.Clear();
    writeVarejo(estabelecimento);
    writeServicos(estabelecimento);
}

} // namespace spedpiscofins
