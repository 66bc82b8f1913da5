// The checks of PIX keys and of the receiver: CPF, CNPJ and e-mail.
#include "pix/Validacao.h"

#include "platform/base/Text.h"
#include "platform/fiscalutil/Documento.h"

#include <QStringList>

namespace pix {

namespace {

// ASCII alone: a key with an accented letter would not match the one registered.
bool emailPart(const QString &part)
{
    for (QChar ch : part)
        if (!(ch.unicode() < 0x80 && ch.isLetterOrNumber()) && ch != u'-' && ch != u'.' && ch != u'_')
            return false;
    return true;
}

} // namespace

bool ValidaCNPJ(const QString &cnpj)
{
    QString caracteres = cnpj;
    // Only the usual punctuation is removed; any other character stays and counts toward the 14.
    caracteres.remove(u'.').remove(u'-').remove(u'/');
    return caracteres.size() == 14 && fiscalutil::cnpjValido(caracteres);
}

bool ValidaCPF(const QString &cpf)
{
    // Everything but digits is dropped first, so punctuation of any kind is accepted.
    const QString digits = base::onlyDigits(cpf);
    return digits.size() == 11 && fiscalutil::cpfValido(digits);
}

bool ValidaChaveAleatoria(const QString &chave)
{
    // Group lengths of a UUID, 36 characters with the dashes. split keeps empty groups, so a
    // doubled dash fails the count of five.
    static const int kGrupos[] = {8, 4, 4, 4, 12};
    const QStringList grupos = chave.split(u'-');
    if (grupos.size() != 5)
        return false;
    for (int i = 0; i < 5; ++i) {
        if (grupos[i].size() != kGrupos[i])
            return false;
        for (QChar ch : grupos[i])
            if (!((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F')))
                return false;
    }
    return true;
}

bool ValidaEmail(const QString &email)
{
    if (email.count(u'@') != 1)
        return false;
    const qsizetype at = email.indexOf(u'@');
    const QString name = email.left(at);
    const QString domain = email.mid(at + 1);
    // Five characters is the shortest domain accepted, such as "a.com".
    if (name.isEmpty() || domain.size() < 5 || !emailPart(name) || !emailPart(domain))
        return false;
    // One dot with at least two characters after it is enough: "loja.com" has 8 - 4 - 1 = 3 and
    // passes, "abc.d" has 5 - 3 - 1 = 1 and fails.
    for (qsizetype dot = domain.indexOf(u'.'); dot >= 0; dot = domain.indexOf(u'.', dot + 1))
        if (domain.size() - dot - 1 >= 2)
            return true;
    return false;
}

} // namespace pix
