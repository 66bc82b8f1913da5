// The MariaDB client library is opened on the first MySQL connection, not when a program starts:
// with the TLS libraries it brings (libssl, libcrypto) loading it took about 3 ms of every
// program's start, before the login window, and most shops never connect to a MySQL server.
// The MySQL driver calls the library only through the functions defined here, each of which
// forwards to the real one; the programs do not list libmariadb among their libraries.
#include "platform/db/DatabaseError.h"
#include "platform/base/BibliotecaAdiada.h"

#include <mysql.h>

namespace {

constexpr char kCliente[] = "libmariadb.so.3";

const base::BibliotecaAdiada &libmariadb()
{
    static const base::BibliotecaAdiada biblioteca(kCliente);
    return biblioteca;
}

// What the functions below return when the library is missing; none of them is reached then,
// since every connection starts with mysql_init.
constexpr my_bool kFalhou = 1;
constexpr int kErro = 1;
constexpr unsigned kErroDesconhecido = 2000; // CR_UNKNOWN_ERROR
constexpr char kSemBiblioteca[] = "a biblioteca cliente do MariaDB não pôde ser carregada";

} // namespace

extern "C" {

// The connection's first call: a missing library is told as such, not as the lack of memory
// a null handle otherwise means.
MYSQL *STDCALL mysql_init(MYSQL *mysql)
{
    static const auto real = libmariadb().funcao<MYSQL *(*)(MYSQL *)>("mysql_init");
    if (!real)
        throw db::DatabaseError(QStringLiteral("A biblioteca cliente do MariaDB (%1) não pôde ser carregada.")
                                    .arg(QLatin1String(kCliente)));
    return real(mysql);
}

RIDA_REPASSA(libmariadb, void, mysql_close, void(), (MYSQL * sock), (sock))
RIDA_REPASSA(libmariadb, int, mysql_options, kErro, (MYSQL * mysql, enum mysql_option option, const void *arg),
             (mysql, option, arg))
RIDA_REPASSA(libmariadb, MYSQL *, mysql_real_connect, nullptr,
             (MYSQL * mysql, const char *host, const char *user, const char *passwd, const char *db, unsigned int port,
              const char *unix_socket, unsigned long clientflag),
             (mysql, host, user, passwd, db, port, unix_socket, clientflag))
RIDA_REPASSA(libmariadb, my_bool, mysql_autocommit, kFalhou, (MYSQL * mysql, my_bool mode), (mysql, mode))
RIDA_REPASSA(libmariadb, my_bool, mysql_commit, kFalhou, (MYSQL * mysql), (mysql))
RIDA_REPASSA(libmariadb, my_bool, mysql_rollback, kFalhou, (MYSQL * mysql), (mysql))
RIDA_REPASSA(libmariadb, int, mysql_query, kErro, (MYSQL * mysql, const char *q), (mysql, q))
RIDA_REPASSA(libmariadb, unsigned int, mysql_errno, kErroDesconhecido, (MYSQL * mysql), (mysql))
RIDA_REPASSA(libmariadb, const char *, mysql_error, kSemBiblioteca, (MYSQL * mysql), (mysql))
RIDA_REPASSA(libmariadb, const char *, mysql_sqlstate, "HY000", (MYSQL * mysql), (mysql))
RIDA_REPASSA(libmariadb, unsigned int, mysql_num_fields, 0, (MYSQL_RES * res), (res))
RIDA_REPASSA(libmariadb, MYSQL_FIELD *, mysql_fetch_fields, nullptr, (MYSQL_RES * res), (res))
RIDA_REPASSA(libmariadb, void, mysql_free_result, void(), (MYSQL_RES * result), (result))

RIDA_REPASSA(libmariadb, MYSQL_STMT *, mysql_stmt_init, nullptr, (MYSQL * mysql), (mysql))
RIDA_REPASSA(libmariadb, int, mysql_stmt_prepare, kErro, (MYSQL_STMT * stmt, const char *query, unsigned long length),
             (stmt, query, length))
RIDA_REPASSA(libmariadb, int, mysql_stmt_execute, kErro, (MYSQL_STMT * stmt), (stmt))
RIDA_REPASSA(libmariadb, int, mysql_stmt_fetch, kErro, (MYSQL_STMT * stmt), (stmt))
RIDA_REPASSA(libmariadb, int, mysql_stmt_fetch_column, kErro,
             (MYSQL_STMT * stmt, MYSQL_BIND *bind_arg, unsigned int column, unsigned long offset),
             (stmt, bind_arg, column, offset))
RIDA_REPASSA(libmariadb, unsigned long, mysql_stmt_param_count, 0, (MYSQL_STMT * stmt), (stmt))
RIDA_REPASSA(libmariadb, unsigned int, mysql_stmt_field_count, 0, (MYSQL_STMT * stmt), (stmt))
RIDA_REPASSA(libmariadb, my_bool, mysql_stmt_bind_param, kFalhou, (MYSQL_STMT * stmt, MYSQL_BIND *bnd), (stmt, bnd))
RIDA_REPASSA(libmariadb, my_bool, mysql_stmt_bind_result, kFalhou, (MYSQL_STMT * stmt, MYSQL_BIND *bnd), (stmt, bnd))
RIDA_REPASSA(libmariadb, my_bool, mysql_stmt_close, kFalhou, (MYSQL_STMT * stmt), (stmt))
RIDA_REPASSA(libmariadb, my_bool, mysql_stmt_free_result, kFalhou, (MYSQL_STMT * stmt), (stmt))
RIDA_REPASSA(libmariadb, MYSQL_RES *, mysql_stmt_result_metadata, nullptr, (MYSQL_STMT * stmt), (stmt))
RIDA_REPASSA(libmariadb, unsigned int, mysql_stmt_errno, kErroDesconhecido, (MYSQL_STMT * stmt), (stmt))
RIDA_REPASSA(libmariadb, const char *, mysql_stmt_error, kSemBiblioteca, (MYSQL_STMT * stmt), (stmt))
RIDA_REPASSA(libmariadb, const char *, mysql_stmt_sqlstate, "HY000", (MYSQL_STMT * stmt), (stmt))
RIDA_REPASSA(libmariadb, unsigned long long, mysql_stmt_affected_rows, 0, (MYSQL_STMT * stmt), (stmt))

} // extern "C"
