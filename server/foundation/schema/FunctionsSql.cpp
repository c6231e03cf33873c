// Scalar functions of the schema dbo on PostgreSQL: the helpers of the change-log triggers and
// the date and time formatting that reports call (dbo.DayName(1, 0) is 'Saturday').
#include "server/foundation/schema/SchemaSql.h"

namespace norvane::schema {

QStringList functionsSql(db::Engine engine)
{
    if (engine != db::Engine::PostgreSQL)
        return {};
    return {
        // Change-log helpers: literals of the logged statements and the server's clock.
        QStringLiteral(
            "CREATE FUNCTION dbo.log_text(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$"
            " SELECT CASE WHEN v IS NULL THEN 'Null'"
            " ELSE '''' || replace(v, '''', '''''') || '''' END $$"),
        QStringLiteral(
            "CREATE FUNCTION dbo.log_number(v numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$"
            " SELECT COALESCE(v::text, 'Null') $$"),
        QStringLiteral("CREATE FUNCTION dbo.log_date() RETURNS integer LANGUAGE sql VOLATILE AS $$"
                       " SELECT to_char(clock_timestamp(), 'YYYYMMDD')::integer $$"),
        // hour * 1000000 + minute * 10000 + second * 100 + millisecond
        QStringLiteral(
            "CREATE FUNCTION dbo.log_time() RETURNS integer LANGUAGE sql VOLATILE AS $$"
            " SELECT to_char(t, 'HH24MI')::integer * 10000 + to_char(t, 'SS')::integer * 100"
            " + to_char(t, 'MS')::integer FROM (SELECT clock_timestamp() AS t) c $$"),

        // Two digits, more when the number needs them.
        QStringLiteral(
            "CREATE FUNCTION dbo.two_digits(v integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$"
            " SELECT CASE WHEN v BETWEEN 0 AND 9 THEN '0' || v ELSE v::text END $$"),
        // hh:mm of hours and minutes, with the a/p (or Arabic) marker when show_am is 1.
        QStringLiteral(
            "CREATE FUNCTION dbo.hours_minutes_str(h integer, m integer, show_am integer,"
            " right_left integer) RETURNS varchar(10) LANGUAGE sql IMMUTABLE AS $$"
            " SELECT CAST(CASE WHEN show_am = 1 THEN"
            " dbo.two_digits(CASE WHEN h > 12 THEN h - 12 ELSE h END) || ':' || dbo.two_digits(m)"
            " || CASE WHEN right_left = 1 THEN CASE WHEN h >= 12 THEN 'م' ELSE 'ص' END"
            " ELSE CASE WHEN h >= 12 THEN 'p' ELSE 'a' END END"
            " ELSE dbo.two_digits(h) || ':' || dbo.two_digits(m) END AS varchar(10)) $$"),
        // Minutes since midnight as hh:mm; empty when not positive.
        QStringLiteral(
            "CREATE FUNCTION dbo.sp_MinIndexToTimeStr(FValue integer, ShowAM integer,"
            " RightLeft integer) RETURNS varchar(10) LANGUAGE sql IMMUTABLE AS $$"
            " SELECT CASE WHEN COALESCE(FValue, 0) <= 0 THEN CAST('' AS varchar(10))"
            " ELSE dbo.hours_minutes_str(FValue / 60, FValue % 60, ShowAM, RightLeft) END $$"),
        // A time hhmm as hh:mm; empty when not positive.
        QStringLiteral(
            "CREATE FUNCTION dbo.sp_IntToTimeStr(FValue integer, ShowAM integer,"
            " RightLeft integer) RETURNS varchar(10) LANGUAGE sql IMMUTABLE AS $$"
            " SELECT CASE WHEN COALESCE(FValue, 0) <= 0 THEN CAST('' AS varchar(10))"
            " ELSE dbo.hours_minutes_str(FValue / 100, FValue % 100, ShowAM, RightLeft) END $$"),
        // Day 1 Saturday .. 7 Friday, in English (RightLeft 0) or Arabic (1); empty otherwise.
        QStringLiteral(
            "CREATE FUNCTION dbo.DayName(DayNo integer, RightLeft integer) RETURNS varchar(10)"
            " LANGUAGE sql IMMUTABLE AS $$"
            " SELECT CAST(CASE WHEN DayNo BETWEEN 1 AND 7 AND RightLeft IN (0, 1) THEN"
            " (CASE WHEN RightLeft = 1 THEN"
            " ARRAY['السبت', 'الاحد', 'الاثنين', 'الثلاثاء', 'الاربعاء', 'الخميس', 'الجمعة']"
            " ELSE ARRAY['Saturday', 'Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday',"
            " 'Friday'] END)[DayNo] ELSE '' END AS varchar(10)) $$"),
        // Day number of a date yyyymmdd, Saturday 1 .. Friday 7. A Hijri date (Hijri 1) is read
        // in the tabular Islamic calendar; NULL for a date that does not exist.
        QStringLiteral(
            "CREATE FUNCTION dbo.DateDayNo(pDate integer, Hijri integer) RETURNS integer"
            " LANGUAGE plpgsql IMMUTABLE AS $$"
            " DECLARE y integer := pDate / 10000; m integer := pDate / 100 % 100;"
            " d integer := pDate % 100; jdn bigint; dow integer;"
            " BEGIN"
            " IF pDate IS NULL THEN RETURN NULL; END IF;"
            " IF Hijri = 1 THEN"
            " IF m NOT BETWEEN 1 AND 12 OR d NOT BETWEEN 1 AND 30 OR y < 1 THEN RETURN NULL;"
            " END IF;"
            " jdn := d + ceil(29.5 * (m - 1)) + (y - 1) * 354 + floor((3 + 11 * y) / 30.0)"
            " + 1948439;"
            " dow := (jdn + 1) % 7;"
            " ELSE"
            " BEGIN dow := extract(dow FROM make_date(y, m, d));"
            " EXCEPTION WHEN others THEN RETURN NULL; END;"
            " END IF;"
            " RETURN (dow + 1) % 7 + 1;"
            " END $$"),
        QStringLiteral(
            "CREATE FUNCTION dbo.DateDayName(pDate integer, Hijri integer, RightLeft integer)"
            " RETURNS varchar(10) LANGUAGE sql IMMUTABLE AS $$"
            " SELECT dbo.DayName(dbo.DateDayNo(pDate, Hijri), RightLeft) $$"),
        // dd/mm/yyyy (RightLeft 0) or yyyy/mm/dd (RightLeft 1).
        QStringLiteral(
            "CREATE FUNCTION dbo.IntToDateStr(pDate integer, RightLeft integer)"
            " RETURNS varchar(10) LANGUAGE sql IMMUTABLE AS $$"
            " SELECT CAST(CASE WHEN RightLeft = 1 THEN"
            " lpad((pDate / 10000)::text, 4, '0') || '/' || dbo.two_digits(pDate / 100 % 100)"
            " || '/' || dbo.two_digits(pDate % 100)"
            " ELSE dbo.two_digits(pDate % 100) || '/' || dbo.two_digits(pDate / 100 % 100)"
            " || '/' || lpad((pDate / 10000)::text, 4, '0') END AS varchar(10)) $$"),
    };
}

} // namespace norvane::schema
