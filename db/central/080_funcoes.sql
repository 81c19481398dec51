-- SQL Server's name for the server's current date and time. Some statements
-- pass "getdate()" as a value expression; with this they run unchanged here.
CREATE FUNCTION getdate() RETURNS timestamp
    LANGUAGE sql STABLE
    AS 'SELECT localtimestamp(0)::timestamp';
