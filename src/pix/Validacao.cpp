// The checks of PIX keys and of the receiver: CPF, CNPJ and e-mail.
#include "pix/Validacao.h"

#include "platform/base/Text.h"
#include "platform/fiscalutil/Documento.h"

namespace pix {

namespace {

bool emailPart(const QString &part)
{
    for (QChar ch : part)
        if (!ch.isLetterOrNumber() && ch != u'-' && ch != u'.' && ch != u'_')
            return false;
    return true;
}

} // namespace

bool ValidaCNPJ(const QString &cnpj)
{
    QString digits = cnpj;
    digits.remove(u'.').remove(u'-').remove(u'/');
    if (digits.size() != 14 || base::onlyDigits(digits) != digits)
        return false;
    return fiscalutil::cnpjValido(digits);
}

bool ValidaCPF(const QString &cpf)
{
    const QString digits = base::onlyDigits(cpf);
    return digits.size() == 11 && fiscalutil::cpfValido(digits);
}

bool ValidaEmail(const QString &email)
{
    if (email.count(u'@') != 1)
        return false;
    const qsizetype at = email.indexOf(u'@');
    const QString name = email.left(at);
    const QString domain = email.mid(at + 1);
    if (name.isEmpty() || domain.size() < 5 || !emailPart(name) || !emailPart(domain))
        return false;
    for (qsizetype dot = domain.indexOf(u'.'); dot >= 0; dot = domain.indexOf(u'.', dot + 1))
        if (domain.size() - dot - 1 >= 2)
            return true;
    return false;
}

} // namespace pix
