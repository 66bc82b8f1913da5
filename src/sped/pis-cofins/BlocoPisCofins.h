// An EFD Contribuições block writer: the shared block frame, the reference to block 0, and the
// field kinds this file uses beyond the text base.
#pragma once

#include "sped/common/BlocoSPED.h"
#include "sped/pis-cofins/RegistroProcesso.h"
#include "sped/pis-cofins/SPEDPisCofinsException.h"

// The line counter of one register type in the current generation, under its layout name
// (RegistroD100Count ...).
#define SPED_CONTAGEM(R) \
    int Registro##R##Count() const { return Contagem(QStringLiteral(#R)); }

namespace spedpiscofins {

// Built on the shared SPED framework (blocks, records, field fills): its names are this
// library's own vocabulary.
using namespace sped;

class TBloco_0;

class TBlocoPisCofins : public TBlocoDoArquivo<TBloco_0> {
public:
    using TBlocoDoArquivo::TBlocoDoArquivo;

    // A null or unassigned Variant, or one holding the number zero.
    static bool VariantZero(const QVariant &Value);

protected:
    // Money (the writer's mask, two decimals); Nulo gives an empty field for zero.
    TCampo Valor(const base::Currency &Value, bool Nulo = false) { return LFill(Value, 0, 2, Nulo); }
    // Date "ddmmyyyy"; no date gives an empty field.
    TCampo Data(const QDate &Value);
    // A Variant money field whose null or unassigned value counts as zero.
    TCampo ValorOuZero(const TValorOpcional &Value);
    // A rate or quantity Variant with the decimals of the layout (rates 4, quantities 3), never
    // squeezed into the two of the money mask; empty while unassigned.
    TCampo VLFillDecimais(const TValorOpcional &Value, int Decimais);
    // A money, rate or quantity value with exactly `Decimais` decimals and a comma.
    TCampo Decimal(const base::Currency &Value, int Decimais);
    // A process line (number and origin); an origin of "none" gives an empty field.
    void WriteProcesso(const char *registro, const TRegistroProcesso &r);

    // The last register of `lista`, the parent a new `filho` hangs on; without one, the message
    // naming both registers.
    template <class T>
    static T *Pai(const TRegistroList<T> &lista, const char *filho, const char *pai)
    {
        return UltimoPai<EDAZuSPEDPisCofinsException>(lista, filho, pai);
    }
    // A block written in passes: the opening line on the first pass, then what was added since the
    // previous one.
    void WritePassada()
    {
        if (LinhasGravadas() == 0)
            WriteX001();
        else
            WriteContinuacao();
    }
    // Only the last establishment written can still take registers: below an earlier one they
    // would land under the wrong establishment of the file. `oQue` names what was added ("documentos
    // acrescentados") and `quais` the same in the advice ("os documentos").
    template <class E, class TemRegistros>
    static void ConfereEstabelecimentosGravados(const TRegistroList<E> &lista, int gravados, const char *registro,
                                                TemRegistros temRegistros, const char *oQue, const char *quais)
    {
        for (int i = 0; i + 1 < gravados; ++i)
            if (temRegistros(*lista.Items(i)))
                throw EDAZuSPEDPisCofinsException(
                    QStringLiteral("(%1) ESTABELECIMENTO %2: há %3 depois que o estabelecimento seguinte foi gravado; "
                                   "acrescente %4 de um estabelecimento antes de passar ao seguinte!")
                        .arg(QLatin1String(registro), lista.Items(i)->CNPJ, QString::fromUtf8(oQue),
                             QString::fromUtf8(quais)));
    }

    // A model code among the block's list of codes, compared whole: a part of a code or an empty
    // model is refused.
    static bool ModeloValido(const QString &modelo, std::initializer_list<const char *> codigos);
};

} // namespace spedpiscofins
