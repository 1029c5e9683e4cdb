-- The roles that share zybase databases on a PostgreSQL server.
--
--   owner   owns the schema "zybase" (with the catalog table zybase.catalog, which the
--           library makes on first use) and every schema that holds one zybase database. Create
--           databases as this role: the grants below follow only what it makes itself.
--   writer  reads and writes the data of every database (usage; select, insert, update, delete;
--           the sequences), but makes, alters and drops nothing.
--   reader  reads the data of every database (usage; select), and is refused every write.
--
-- Run it as a superuser (or a role with CREATEROLE that may grant on this database), connected
-- to the database that is to hold the zybase databases:
--
--   psql "service=zybase-admin" -f scripts/server/roles.sql \
--     [-v owner=zybase_owner] [-v writer=zybase_writer] [-v reader=zybase_reader]
--
-- It may run again at any time: it makes what is missing and grants again on what the owner
-- already made (so a role named later, or schemas made before, get their grants). The roles may log in but get no
-- password here: set one with \password, or let people log in as their own roles that are
-- granted these (GRANT zybase_writer TO alice). Clients find passwords through libpq's own
-- means (~/.pgpass, a service file, PG* environment variables), never in a mapping line.
\set ON_ERROR_STOP on

\if :{?owner}
\else
  \set owner zybase_owner
\endif
\if :{?writer}
\else
  \set writer zybase_writer
\endif
\if :{?reader}
\else
  \set reader zybase_reader
\endif

BEGIN;
SET LOCAL client_min_messages = warning;

-- Roles: made when missing, never with a password.
SELECT format('CREATE ROLE %I LOGIN', name)
  FROM unnest(ARRAY[:'owner', :'writer', :'reader']) AS name
 WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = name)
\gexec

-- Each zybase database is a schema that the owner makes in this database.
SELECT format('GRANT CONNECT ON DATABASE %I TO %I, %I, %I', current_database(),
              :'owner', :'writer', :'reader')
\gexec
SELECT format('GRANT CREATE ON DATABASE %I TO %I', current_database(), :'owner')
\gexec

-- The catalog's schema; the owner makes its tables on first use.
CREATE SCHEMA IF NOT EXISTS zybase AUTHORIZATION :"owner";
ALTER SCHEMA zybase OWNER TO :"owner";

-- What the owner makes from now on, in any schema of this database.
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner"
  GRANT USAGE ON SCHEMAS TO :"writer", :"reader";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner"
  GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO :"writer";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner"
  GRANT SELECT ON TABLES TO :"reader";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner"
  GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO :"writer";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner"
  GRANT SELECT ON SEQUENCES TO :"reader";

-- The same on what the owner made already: the schema "zybase" and every database's schema.
SELECT format('GRANT USAGE ON SCHEMA %1$I TO %2$I, %3$I;'
              ' GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1$I TO %2$I;'
              ' GRANT SELECT ON ALL TABLES IN SCHEMA %1$I TO %3$I;'
              ' GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1$I TO %2$I;'
              ' GRANT SELECT ON ALL SEQUENCES IN SCHEMA %1$I TO %3$I',
              nspname, :'writer', :'reader')
  FROM pg_namespace
 WHERE nspowner = (SELECT oid FROM pg_roles WHERE rolname = :'owner')
 ORDER BY nspname
\gexec

COMMIT;
