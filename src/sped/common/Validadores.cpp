// The SPED field checks, on the document checks of the platform.
#include "sped/common/Validadores.h"

#include "platform/fiscalutil/Documento.h"
#include "platform/fiscalutil/Endereco.h"
#include "platform/fiscalutil/InscricaoEstadual.h"
#include "platform/fiscalutil/Municipio.h"

#include <QStringList>

namespace sped {

bool UfValida(const QString &uf)
{
    return fiscalutil::ufValida(uf);
}

bool ClasseConsumoValida(const QString &codMod, const QString &codCons)
{
    // With the size fixed at two, text comparison works as a numeric range: "01" and "08" pass,
    // "00" and "09" fail. Without the size test, "011" would sort between the bounds and pass.
    if (codMod == u"06" || codMod == u"28")
        return codCons.size() == 2 && codCons >= u"01" && codCons <= u"08" && codCons.at(0) == u'0';
    if (codMod == u"29") {
        // Built once, on the first call for model "29", and kept for later ones.
        static const QStringList codigos = {"00", "01", "02", "03", "04", "05", "06", "07", "20", "21", "22", "23", "24",
                                            "25", "26", "27", "80", "90", "91", "92", "93", "94", "95", "96", "97", "99"};
        return codigos.contains(codCons);
    }
    // Any other model has no list here, so whatever class it carries passes, even an empty one.
    return true;
}

bool GeneroValido(const QString &codGen)
{
    // The size test comes first so that at(0) and at(1) stay in range. isDigit also accepts the
    // decimal digits of other scripts; the limit of 128 leaves only ASCII "0" to "9".
    return codGen.size() == 2 && codGen.at(0).isDigit() && codGen.at(1).isDigit() && codGen.at(0).unicode() < 128
        && codGen.at(1).unicode() < 128;
}

bool CepValido(const QString &cep, const QString &uf)
{
    return fiscalutil::cepValido(cep, uf);
}

bool CnpjValido(const QString &cnpj)
{
    return cnpj.isEmpty() || fiscalutil::cnpjValido(cnpj);
}

bool CpfValido(const QString &cpf)
{
    return cpf.isEmpty() || fiscalutil::cpfValido(cpf);
}

bool IeValida(const QString &ie, const QString &uf)
{
    return fiscalutil::ieValida(ie, uf);
}

bool MunicipioValido(int codigo)
{
    return codigo == 9999999 || fiscalutil::municipioIbgeValido(codigo);
}

QString CompletaZerosEsquerda(const QString &text, int width)
{
    // "7" at width 3 gives "007".
    return text.rightJustified(width, u'0');
}

} // namespace sped
