// The field kinds of the EFD Contribuições blocks that the text base does not give directly.
#include "sped/pis-cofins/BlocoPisCofins.h"

#include "sped/pis-cofins/Conversores.h"

namespace spedpiscofins {

// Turns dates, optional amounts and process references into fields by choosing arguments for the
// shared fill methods, and tests model codes and Variants for the block writers. Empty input is
// settled here, before formatting, so each method fixes whether it ends as zero or as an empty
// field.
TCampo TBlocoPisCofins::Data(const QDate &Value)
{
    return LFill(Value, QStringLiteral("ddmmyyyy"), true);
}

TCampo TBlocoPisCofins::ValorOuZero(const TValorOpcional &Value)
{
    // VLFill leaves an unassigned value empty, so it is replaced beforehand by a zero Currency.
    if (Value.isNull() || !Value.isValid())
        return Valor(base::Currency());
    return VLFill(Value, 0, 2);
}

TCampo TBlocoPisCofins::VLFillDecimais(const TValorOpcional &Value, int Decimais)
{
    // Any other mask may hold two decimals and would cut a rate such as 1.6525, so it gives way to
    // one built for Decimais.
    const QString &m = CurMascara();
    if (m.isEmpty() || m == u"#")
        return VLFill(Value, 0, Decimais);
    // The mask of exactly these decimals, one string kept for the whole run.
    return VLFill(Value, 0, Decimais, u'0', mascaraDecimais(Decimais));
}

TCampo TBlocoPisCofins::Decimal(const base::Currency &Value, int Decimais)
{
    return VDFill(QVariant::fromValue(Value), Decimais);
}

void TBlocoPisCofins::WriteProcesso(const char *registro, const TRegistroProcesso &r)
{
    Add(Reg(QString::fromLatin1(registro)) + LFill(r.NUM_PROC) + LFill(OrigemProcessoToText(r.IND_PROC)));
}

bool TBlocoPisCofins::ModeloValido(const QString &modelo, std::initializer_list<const char *> codigos)
{
    const QString m = modelo.trimmed();
    for (const char *c : codigos)
        if (m == QLatin1String(c))
            return true;
    return false;
}

bool TBlocoPisCofins::VariantZero(const QVariant &Value)
{
    if (Value.isNull() || !Value.isValid())
        return true;
    if (Value.metaType() == QMetaType::fromType<base::Currency>())
        return Value.value<base::Currency>().isZero();
    bool ok = false;
    const double d = Value.toDouble(&ok);
    return ok && d == 0;
}

} // namespace spedpiscofins
