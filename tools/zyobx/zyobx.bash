# bash completion for zyobx: its commands, each command's options, databases (files ending in
# .obx) where a DB is asked for, the object names of that database where an OBJECT is, and files
# where a FILE is. Installed as share/bash-completion/completions/zyobx.

# The options of a command, as 'zyobx COMMAND --help' lists them.
_zyobx_options() {
  case $1 in
    objects | facets | dict | parents | info) echo "--json" ;;
    slots) echo "--values --holders --json" ;;
    get) echo "--inherit --units --json" ;;
    find) echo "--slot --value --object --ignore-case --inherit --json" ;;
    set) echo "--units --any-units --file --create --parent --wait" ;;
    set-facet) echo "--type --units --wait" ;;
    dump) echo "--inherit --json" ;;
    load) echo "--create --wait" ;;
    template) echo "--inch-pound --metric" ;;
    diff) echo "--object --json" ;;
    delete | rename | import) echo "--wait" ;;
    copy) echo "--object --as --wait" ;;
    check | repair) echo "--wait --json" ;;
  esac
}

# The positional arguments of a command, in order, as its usage line names them.
_zyobx_arguments() {
  case $1 in
    objects | info | create | check | repair) echo "DB" ;;
    slots | parents | dump | template) echo "DB OBJECT" ;;
    get | facets | dict) echo "DB OBJECT SLOT" ;;
    find) echo "DB" ;;
    set) echo "DB OBJECT SLOT VALUE" ;;
    set-facet) echo "DB OBJECT SLOT FACET VALUE" ;;
    load) echo "DB OBJECT FILE" ;;
    graph) echo "DB OBJECT" ;;
    diff) echo "DB DB" ;;
    delete) echo "DB OBJECT SLOT" ;;
    rename) echo "DB OBJECT NEW" ;;
    export | import) echo "DB FILE" ;;
    copy) echo "DB DB" ;;
    demo) echo "DIR" ;;
  esac
}

_zyobx() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  local commands="objects slots get find set facets set-facet dict dump load parents template
    graph info diff create delete rename export import copy check repair demo"
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$commands help --help --version" -- "$cur")
    return
  fi
  local command=${COMP_WORDS[1]}
  if [[ $command == help ]]; then
    ((COMP_CWORD == 2)) && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    return
  fi
  case $prev in
    --file)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --type)
      mapfile -t COMPREPLY < <(compgen -W "text number list bool integer" -- "$cur")
      return
      ;;
    --units | --parent | --slot | --value | --object | --as | --wait) return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_zyobx_options "$command") --help" -- "$cur")
    return
  fi
  # The place of the word among the positional arguments, options and their values passed over.
  local i word db="" place=0
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      --file | --type | --units | --parent | --slot | --value | --object | --as | --wait) ((i++)) ;;
      -*) ;;
      *)
        ((place == 0)) && db=$word
        ((place++))
        ;;
    esac
  done
  local arguments
  read -r -a arguments <<<"$(_zyobx_arguments "$command")"
  case ${arguments[place]} in
    DB)
      mapfile -t COMPREPLY < <(compgen -f -X '!*.obx' -- "$cur"; compgen -d -- "$cur")
      compopt -o filenames 2>/dev/null
      ;;
    DIR) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    FILE) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    OBJECT)
      local names
      names=$(zyobx objects "$db" 2>/dev/null) || return
      local IFS=$'\n'
      mapfile -t COMPREPLY < <(compgen -W "$names" -- "$cur")
      # names hold blanks: each goes in as one quoted word
      local k
      for k in "${!COMPREPLY[@]}"; do COMPREPLY[k]=$(printf '%q' "${COMPREPLY[k]}"); done
      ;;
  esac
}

complete -F _zyobx zyobx
